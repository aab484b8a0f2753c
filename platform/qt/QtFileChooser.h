#pragma once

#include <QString>

#include "platform/FileChooser.h"

class QtWindowSystem;

// The file dialog on QFileDialog, modal over the owner's widget: the desktop's own where
// the platform offers one (the file chooser portal, or the platform theme's dialog), Qt's
// otherwise.
class QtFileChooser : public FileChooser {
  public:
    explicit QtFileChooser(QtWindowSystem& windows) : windows_(windows) {}

    bool chooseExistingFile(WindowHandle owner, const char* title, const char* filterName,
                            const char* pattern, const char* defaultExtension,
                            const std::string& current, std::string& path) override;

    // The folder the dialog opens in: that of current when it is an absolute path to an
    // existing folder's entry, else the user's home; never the working folder (which is
    // "/" for a program started from the menu).
    static QString startFolderFor(const std::string& current);

  private:
    QtWindowSystem& windows_;
};
