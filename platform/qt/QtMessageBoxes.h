#pragma once

#include <QMessageBox>
#include <QPointer>
#include <vector>

#include "platform/Diagnostics.h"
#include "platform/MessageBox.h"

class QtWindowSystem;

// Message boxes on QMessageBox, owned by the window's widget. Timers keep firing in their
// modal loop.
class QtMessageBoxes : public MessageBoxes {
  public:
    // report: where texts go once the program is ending (standard error; null: nowhere).
    explicit QtMessageBoxes(QtWindowSystem& windows, Diagnostics* report = nullptr)
        : windows_(windows), report_(report) {}

    MessageAnswer show(WindowHandle owner, const char* text, const char* caption,
                       MessageButtons buttons, MessageIcon icon) override;

    // The program is ending on a signal, with no one left to answer: every box that is open
    // closes, and from now on none is shown. The text of each, those closed included, goes
    // to the report as one line "quenvor: caption: text"; a question is answered No.
    void endForTermination();
    bool ending() const { return ending_; }

  private:
    MessageAnswer report(const char* text, const char* caption, MessageButtons buttons);

    QtWindowSystem& windows_;
    Diagnostics* report_;
    bool ending_ = false;
    std::vector<QPointer<QMessageBox>> open_;  // nested boxes, innermost last
};
