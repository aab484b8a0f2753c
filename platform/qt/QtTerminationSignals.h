#pragma once

#include <QSocketNotifier>
#include <memory>

class QtMessageBoxes;
class QtWindowSystem;

// SIGTERM (a session's end), SIGINT (Ctrl+C) and SIGHUP (a closed terminal) end the program
// as "Exit" does, also while a message box or a dialog waits for an answer. The handler only
// wakes the event loop; there every box closes (its text goes to standard error, as do those
// of boxes asked for later), every modal loop and the message loop end, and runMessageLoop
// returns, also when it has not started yet. The caller then runs the shutdown outside any
// loop, where later signals change nothing and cannot interrupt the save.
class QtTerminationSignals {
  public:
    QtTerminationSignals(QtWindowSystem& windows, QtMessageBoxes& boxes);
    ~QtTerminationSignals();  // the signals' default actions again

    QtTerminationSignals(const QtTerminationSignals&) = delete;
    QtTerminationSignals& operator=(const QtTerminationSignals&) = delete;

    bool arrived() const { return arrived_; }

  private:
    void end();

    QtWindowSystem& windows_;
    QtMessageBoxes& boxes_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool arrived_ = false;
};
