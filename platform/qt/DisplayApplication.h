#pragma once

#include <QApplication>
#include <memory>
#include <vector>

#include "platform/Diagnostics.h"

// The program's Qt application, on the display its windows need.
//
// Qt is asked for the xcb platform (X11, or XWayland on a Wayland desktop) unless
// QT_QPA_PLATFORM or a -platform argument names another: the mini monitor and the dialogs
// place their own windows and the mini monitor stays on top, which only X11 allows
// (QT_QPA_PLATFORM=wayland runs natively, where the compositor places and stacks them).
// When no display can be opened (none set, one that does not answer, a platform that
// cannot start) it says one line through diagnostics (standard error) and ends the process
// with status 1, where Qt would abort. Qt's own messages go there too while it lives, so
// that none waits on standard error (all but a platform's note that it has no size hints).
//
// Qt sets the process locale from the environment; numbers are then formatted with a
// point again (LC_NUMERIC "C"), as the log and the status panel write them whatever the
// user's language.
//
// When the display's connection breaks during the run, the handler given to onDisplayLost
// runs before the process ends.
class DisplayApplication {
  public:
    DisplayApplication(int argc, char** argv, Diagnostics& diagnostics);
    ~DisplayApplication();

    // Once the display's connection breaks, Qt would end the process at once. It calls
    // lost instead (which ends the program itself, without touching a window); Qt's own
    // message is not shown.
    void onDisplayLost(void (*lost)());

    DisplayApplication(const DisplayApplication&) = delete;
    DisplayApplication& operator=(const DisplayApplication&) = delete;

  private:
    std::vector<char*> arguments_;
    int argumentCount_ = 0;
    std::unique_ptr<QApplication> application_;
};
