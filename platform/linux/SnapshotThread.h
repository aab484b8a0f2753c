#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/linux/ClassSnapshot.h"

// The one thread that takes snapshots of the power_supply class for the window thread, so
// that a battery whose attribute files answer slowly never holds up the window. It takes one
// snapshot per request, one after the other, and hands each over from this thread; a request
// made while an earlier one has not begun is the same request. After an ending signal it
// takes none and hands none over.
class SnapshotThread {
  public:
    using Take = std::function<std::shared_ptr<const ClassSnapshot>()>;
    using HandOver = std::function<void(std::shared_ptr<const ClassSnapshot>)>;

    SnapshotThread(Take take, HandOver handOver);
    ~SnapshotThread();  // waits for the snapshot under way, if any

    SnapshotThread(const SnapshotThread&) = delete;
    SnapshotThread& operator=(const SnapshotThread&) = delete;

    void request();

  private:
    void run();

    Take take_;
    HandOver handOver_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool requested_ = false;
    bool quit_ = false;
    std::thread thread_;  // last: it starts once everything above exists
};
