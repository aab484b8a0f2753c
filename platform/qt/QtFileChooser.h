#pragma once

#include "platform/FileChooser.h"

class QtWindowSystem;

// The file dialog on QFileDialog (Qt's own, the same on every desktop), modal over the
// owner's widget.
class QtFileChooser : public FileChooser {
  public:
    explicit QtFileChooser(QtWindowSystem& windows) : windows_(windows) {}

    bool chooseExistingFile(WindowHandle owner, const char* title, const char* filterName,
                            const char* pattern, const char* defaultExtension,
                            std::string& path) override;

  private:
    QtWindowSystem& windows_;
};
