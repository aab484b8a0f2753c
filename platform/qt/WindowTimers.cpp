/*
 * Runs the windows' timers from a single Qt timer. set, kill and killAll change the entry list and
 * then call arm, which sets the Qt timer for the earliest due time or stops it when no entry is
 * left. On a wake-up, timerEvent copies the entries that are due, moves each on through
 * nextTimerDue, arms again and then calls the callback for those still set.
 */
#include "platform/qt/WindowTimers.h"

#include <QTimerEvent>
#include <algorithm>
#include <utility>

using Clock = std::chrono::steady_clock;

namespace {

// Tells the entry of one window's timer.
auto timerOf(WindowHandle window, int timerId) {
    return [=](const auto& entry) { return entry.window == window && entry.timerId == timerId; };
}

}  // namespace

Clock::time_point nextTimerDue(Clock::time_point due, std::chrono::milliseconds interval,
                               Clock::time_point now) {
    const Clock::duration step = interval;
    // With a one-second interval, a timer due at 5.300 and handled at 5.302 gets 6.300; the next
    // multiple is 700 ms away, but the shift is capped at 50 ms, giving 6.350. Further firings
    // close the gap step by step.
    Clock::time_point next = due + step;
    if (next <= now) {
        next = now + step;
    }
    // A zero interval has no multiples, and the remainder below would divide by zero.
    if (step <= Clock::duration::zero()) {
        return next;
    }
    const Clock::duration sinceMultiple = next.time_since_epoch() % step;
    if (sinceMultiple > Clock::duration::zero()) {
        next += std::min(step - sinceMultiple, step / 20);
    }
    return next;
}

WindowTimers::WindowTimers(Fire fire) : fire_(std::move(fire)) {}

void WindowTimers::set(WindowHandle window, int timerId, std::uint32_t intervalMs) {
    const std::chrono::milliseconds interval(std::min<std::uint32_t>(intervalMs, 0x7FFFFFFF));
    // Setting an existing timer again also takes a new serial, which cancels a firing of the old
    // one still pending in timerEvent.
    const Entry entry{window, timerId, interval, Clock::now() + interval, nextSerial_++};
    if (const auto found = std::find_if(entries_.begin(), entries_.end(), timerOf(window, timerId));
        found != entries_.end()) {
        *found = entry;
    } else {
        entries_.push_back(entry);
    }
    arm();
}

void WindowTimers::kill(WindowHandle window, int timerId) {
    std::erase_if(entries_, timerOf(window, timerId));
    arm();
}

void WindowTimers::killAll(WindowHandle window) {
    std::erase_if(entries_, [&](const Entry& e) { return e.window == window; });
    arm();
}

void WindowTimers::arm() {
    if (entries_.empty()) {
        qtTimer_.stop();
        return;
    }
    const Clock::time_point first =
        std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.due < b.due;
        })->due;
    const Clock::duration wait = std::max(first - Clock::now(), Clock::duration::zero());
    // Whole milliseconds, rounded up: the Qt timer never fires before the first is due.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    qtTimer_.start(static_cast<int>(std::min<std::int64_t>(ms, 0x7FFFFFFF)), Qt::PreciseTimer,
                   this);
}

void WindowTimers::timerEvent(QTimerEvent* event) {
    if (event->timerId() != qtTimer_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    const Clock::time_point now = Clock::now();
    // Copies, because the callback may change entries_ while they are being fired; they also keep
    // the old due times for the sort.
    std::vector<Entry> due;
    for (Entry& entry : entries_) {
        if (entry.due <= now) {
            due.push_back(entry);
            entry.due = nextTimerDue(entry.due, entry.interval, now);
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Entry& a, const Entry& b) { return a.due < b.due; });
    // Armed anew before any timer fires: a modal loop that one opens gets the next wake-ups.
    arm();
    for (const Entry& fired : due) {
        // An earlier one may have killed or set anew this timer.
        if (std::any_of(entries_.begin(), entries_.end(),
                        [&](const Entry& e) { return e.serial == fired.serial; })) {
            fire_(fired.window, fired.timerId);
        }
    }
}
