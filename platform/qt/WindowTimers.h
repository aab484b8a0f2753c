#pragma once

#include <QBasicTimer>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/WindowSystem.h"

// When a window timer that came due at `due` is next due: one interval on, or one interval
// from now when it is late by more than that (a late timer does not fire twice to catch
// up). It may also come up to a twentieth of its interval later, on its way to a multiple of
// its interval on the steady clock. Timers whose intervals are multiples of one another
// (the run clock's second, the mini window's half second, a sample time of whole tenths)
// so come due at the same instants and wake the program once; none is ever early, so a
// clock of whole seconds never reads a second short.
std::chrono::steady_clock::time_point nextTimerDue(std::chrono::steady_clock::time_point due,
                                                   std::chrono::milliseconds interval,
                                                   std::chrono::steady_clock::time_point now);

// The windows' timers, on one precise Qt timer set for the earliest of them: the timers
// due at one instant fire in one wake-up, in the order they came due.
class WindowTimers : public QObject {
  public:
    using Fire = std::function<void(WindowHandle window, int timerId)>;
    explicit WindowTimers(Fire fire);

    // Starts or restarts the window's timer: first due one interval from now.
    void set(WindowHandle window, int timerId, std::uint32_t intervalMs);
    void kill(WindowHandle window, int timerId);
    void killAll(WindowHandle window);

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    struct Entry {
        WindowHandle window;
        int timerId;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
        std::uint64_t serial;  // tells a timer set anew from the one that came due
    };

    void arm();

    Fire fire_;
    std::vector<Entry> entries_;
    std::uint64_t nextSerial_ = 0;
    QBasicTimer qtTimer_;
};
