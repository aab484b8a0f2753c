#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/BatteryDriver.h"
#include "platform/linux/ClassSnapshot.h"

class SnapshotThread;

// How long the window thread waits for a snapshot of the batteries before it goes on and
// lets the snapshot come when it comes: a quick reading is then used at once, as if read
// on the window thread; a slow battery holds the window up no longer than this.
inline constexpr std::chrono::milliseconds quickSnapshotWait{25};

// The kernel's power_supply class as the battery driver and the system power status both
// read it. While a snapshot taken through takeSnapshot lives, every call of snapshot()
// answers with the one taken when the first of them was taken; otherwise each call takes a
// new one. Both ports of one process share one of these, so that a tick's power status and
// its devices show the same moment.
//
// Between snapshots it remembers what cannot change while a supply exists (an older
// kernel's file set and type; see SupplyLayout) and ACPI's alarm, which is read at most once
// per alarmRereadMs for each battery, except in the first snapshot after freshAlarmWanted():
// the battery driver asks for that when a device set is made, which is what a query that a
// person asks for does (the battery information window makes a set for each look), while
// the run's ticks and the mini monitor query the run's one set again and again. This state
// belongs to this object alone; one thread at a time reads through it.
//
// Once given a way to the window thread (readOnThread), takeSnapshotThen takes its
// snapshots on a thread of their own (see SnapshotThread) and runs what waits for them on
// the window thread: at once when the snapshot came within a short wait, else once it is
// handed over. Every snapshot, on either thread, is taken by one reader at a time;
// the rest of this object belongs to the window thread. After an ending signal no snapshot
// is taken any more: snapshot() answers with an empty one (the class unreadable).
class PowerSupplyClass {
  public:
    // clockMs: a steady clock in milliseconds, for the age of a remembered alarm; called
    // on the snapshot thread too.
    explicit PowerSupplyClass(std::string root = "/sys/class/power_supply",
                              std::function<std::int64_t()> clockMs = {});
    ~PowerSupplyClass();

    PowerSupplyClass(const PowerSupplyClass&) = delete;
    PowerSupplyClass& operator=(const PowerSupplyClass&) = delete;

    const std::string& root() const { return root_; }

    // The snapshot that a live BatterySnapshot keeps, or a new one when none lives.
    std::shared_ptr<const ClassSnapshot> snapshot();

    // Keeps the current snapshot (a new one when none is kept) until the result goes.
    std::unique_ptr<BatterySnapshot> takeSnapshot();

    // The next snapshot taken reads every battery's alarm anew.
    void freshAlarmWanted() { freshAlarm_ = true; }

    // post(f) runs f on the window thread soon, from any thread (a queued call of the
    // window thread's event loop). Starts the snapshot thread. wait: how long
    // takeSnapshotThen waits for a snapshot it asked for before it leaves what waits to the
    // hand-over (zero: it never waits).
    void readOnThread(std::function<void(std::function<void()>)> post,
                      std::chrono::milliseconds wait = quickSnapshotWait);

    // As BatteryDriver::takeSnapshotThen: on the snapshot thread once readOnThread was
    // called, else at once on this thread.
    void takeSnapshotThen(void (*then)(WindowHandle), WindowHandle window);

  private:
    class KeptSnapshot;
    struct Waiting {
        void (*then)(WindowHandle);
        WindowHandle window;
    };

    std::shared_ptr<const ClassSnapshot> take();
    void handedOver(std::shared_ptr<const ClassSnapshot> snapshot);

    std::string root_;
    std::function<std::int64_t()> clockMs_;
    std::mutex taking_;  // one reader of the class at a time; it alone uses layouts_
    SupplyLayouts layouts_;
    std::atomic<bool> freshAlarm_{true};
    std::shared_ptr<const ClassSnapshot> kept_;
    int keepers_ = 0;               // live BatterySnapshots
    std::vector<Waiting> waiting_;  // for the snapshot asked for
    bool asked_ = false;            // a snapshot is asked for and not yet handed over
    std::function<void(std::function<void()>)> post_;
    std::shared_ptr<PowerSupplyClass*> alive_;  // what a posted hand-over finds gone
    std::unique_ptr<SnapshotThread> thread_;    // last: ended before the rest goes
};
