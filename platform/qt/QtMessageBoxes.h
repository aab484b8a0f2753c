#pragma once

#include "platform/MessageBox.h"

class QtWindowSystem;

// Message boxes on QMessageBox, owned by the window's widget. Timers keep firing in their
// modal loop.
class QtMessageBoxes : public MessageBoxes {
  public:
    explicit QtMessageBoxes(QtWindowSystem& windows) : windows_(windows) {}

    MessageAnswer show(WindowHandle owner, const char* text, const char* caption,
                       MessageButtons buttons, MessageIcon icon) override;

  private:
    QtWindowSystem& windows_;
};
