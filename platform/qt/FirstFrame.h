#pragma once

#include <QObject>
#include <functional>

// Start-up work that the first window need not wait for (the history's database, the panel
// icon's registration on the bus): held until a window shown at start-up has painted its
// first frame, so that the window is mapped and drawn first, then run in the order given.
// Without a window shown (the panel icon alone), the work runs at the event loop's first
// pass; a first frame that never comes holds it for at most a second.
namespace firstFrame {

// Runs job then, unless context is gone by then.
void later(QObject* context, std::function<void()> job);

// A top-level window has painted a frame.
void painted();

// Holds work again, as at start-up (for tests).
void restart();

}  // namespace firstFrame
