// The windows' timers: never early, and those whose intervals are multiples of one another
// come due together and fire in one wake-up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <chrono>
#include <vector>

#include "platform/qt/WindowTimers.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

Clock::time_point at(double ms) {
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}

TEST(WindowTimers, NextDueIsAnIntervalOnAndAtMostATwentiethLater) {
    struct Case {
        double due;
        int interval;
        double now;
        double next;
    };
    const Case cases[] = {
        {2000, 500, 2000.2, 2500},  // on a multiple of its interval: stays on them
        {2010, 1000, 2011, 3060},   // far from one: a twentieth of the interval nearer
        {2990, 1000, 2991, 4000},   // near one: meets it
        {1000, 100, 1350, 1455},    // late by more than an interval: one from now
        {1000, 0, 1003, 1003},      // no interval: due at once
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextTimerDue(at(c.due), milliseconds(c.interval), at(c.now)), at(c.next))
            << c.due << " + " << c.interval;
    }
}

// A second's clock and a half second's repaint, started at odd moments, come due at the
// same instants within twenty intervals, and no step is shorter than an interval.
TEST(WindowTimers, TimersOfMultipleIntervalsComeDueTogether) {
    Clock::time_point clock = at(1000137.25);
    Clock::time_point repaint = at(1000611.5);
    std::vector<Clock::time_point> clockDues;
    for (int second = 0; second < 40; ++second) {
        const Clock::time_point next = nextTimerDue(clock, milliseconds(1000), clock);
        EXPECT_GE(next - clock, milliseconds(1000));
        EXPECT_LE(next - clock, milliseconds(1050));
        clock = next;
        clockDues.push_back(clock);
    }
    int together = 0;
    for (int half = 0; half < 80; ++half) {
        const Clock::time_point next = nextTimerDue(repaint, milliseconds(500), repaint);
        EXPECT_GE(next - repaint, milliseconds(500));
        EXPECT_LE(next - repaint, milliseconds(525));
        repaint = next;
        together += std::count(clockDues.begin(), clockDues.end(), repaint) > 0 ? 1 : 0;
    }
    EXPECT_GE(together, 15) << "the clock's last twenty seconds are the repaint's too";
}

// What fired, on which turn of the event loop: the fires of one wake-up share a turn.
struct Fires {
    struct Fire {
        int timerId;
        Clock::time_point time;
        int turn;
    };
    std::vector<Fire> fires;
    int turn = 0;

    void record(int timerId) {
        if (fires.empty() || fires.back().turn != turn) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [this] { ++turn; }, Qt::QueuedConnection);
        }
        fires.push_back({timerId, Clock::now(), turn});
    }
    // Wake-ups in which both timers fired.
    int together() const {
        int count = 0;
        for (std::size_t i = 1; i < fires.size(); ++i) {
            count += fires[i].turn == fires[i - 1].turn ? 1 : 0;
        }
        return count;
    }
};

void runUntil(const std::function<bool()>& done, milliseconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (!done() && Clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

TEST(WindowTimers, WindowsTimersMeetInOneWakeAndNeverFireEarly) {
    Fires fires;
    WindowTimers timers([&](WindowHandle, int timerId) { fires.record(timerId); });
    const Clock::time_point firstSet = Clock::now();
    timers.set(1, 1, 10);
    runUntil([] { return false; }, milliseconds(4));  // the other out of step
    const Clock::time_point secondSet = Clock::now();
    timers.set(2, 7, 20);
    runUntil([&] { return fires.together() >= 5; }, milliseconds(3000));
    timers.killAll(1);
    timers.kill(2, 7);
    EXPECT_GE(fires.together(), 5) << "the 20 ms timer meets the 10 ms one";
    int firstCount = 0;
    int secondCount = 0;
    for (const Fires::Fire& fire : fires.fires) {
        if (fire.timerId == 1) {
            EXPECT_GE(fire.time - firstSet, milliseconds(10) * ++firstCount);
        } else {
            EXPECT_GE(fire.time - secondSet, milliseconds(20) * ++secondCount);
        }
    }
    const std::size_t count = fires.fires.size();
    runUntil([] { return false; }, milliseconds(40));
    EXPECT_EQ(fires.fires.size(), count) << "killed timers fire no more";
}

// A timer killed by one that fired before it in the same wake-up does not fire; a timer
// fires on inside a modal loop that another's message opened.
TEST(WindowTimers, MessagesOfOneWakeSeeWhatTheOnesBeforeDid) {
    Fires fires;
    bool killNext = false;
    bool killed = false;
    std::size_t firesAtKill = 0;
    WindowTimers* self = nullptr;
    WindowTimers timers([&](WindowHandle, int timerId) {
        fires.record(timerId);
        if (timerId == 1 && killNext && !killed) {
            self->kill(1, 2);  // due in this very wake-up
            killed = true;
            firesAtKill = fires.fires.size();
        }
    });
    self = &timers;
    timers.set(1, 1, 10);
    timers.set(1, 2, 10);
    runUntil([&] { return fires.together() >= 3; }, milliseconds(3000));
    ASSERT_GE(fires.together(), 3);
    killNext = true;
    runUntil([&] { return killed && fires.fires.size() >= firesAtKill + 3; }, milliseconds(3000));
    for (std::size_t i = firesAtKill; i < fires.fires.size(); ++i) {
        EXPECT_EQ(fires.fires[i].timerId, 1) << "fire " << i;
    }

    // Timer 3 opens a loop of its own (as a message box does); timer 1 fires inside it.
    int insideLoop = 0;
    bool inLoop = false;
    WindowTimers modal([&](WindowHandle, int timerId) {
        if (timerId == 3 && !inLoop) {
            inLoop = true;
            runUntil([] { return false; }, milliseconds(200));
            inLoop = false;
        } else if (timerId == 1 && inLoop) {
            ++insideLoop;
        }
    });
    modal.set(5, 3, 10);
    modal.set(5, 1, 10);
    runUntil([&] { return insideLoop > 0 && !inLoop; }, milliseconds(3000));
    modal.killAll(5);
    EXPECT_GE(insideLoop, 5);
}

}  // namespace
