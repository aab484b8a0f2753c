#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>

#include "platform/linux/ClassSnapshot.h"

// The one thread that takes snapshots of the power_supply class for the window thread, so
// that a battery whose attribute files answer slowly never holds up the window. It takes one
// snapshot per request, one after the other, and hands each over from this thread; a request
// made while an earlier one has not begun is the same request. After an ending signal it
// takes none and hands none over.
//
// A request may also wait a short while for its snapshot (requestAndWait): a quick snapshot
// is then given to the one who asked, with no hand-over, which spares the window thread a
// turn of its event loop per reading; a slow one is handed over as ever.
class SnapshotThread {
  public:
    using Take = std::function<std::shared_ptr<const ClassSnapshot>()>;
    using HandOver = std::function<void(std::shared_ptr<const ClassSnapshot>)>;

    // wait: how long requestAndWait waits at most (zero: it never waits).
    SnapshotThread(Take take, HandOver handOver,
                   std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    ~SnapshotThread();  // waits for the snapshot under way, if any

    SnapshotThread(const SnapshotThread&) = delete;
    SnapshotThread& operator=(const SnapshotThread&) = delete;

    void request();

    // Requests a snapshot and waits up to the wait for it: the snapshot when it was taken in
    // that time (it is not handed over then); null when it was not, and it is handed over
    // once taken. Does not wait while a snapshot is under way, nor for the first request
    // after a snapshot that took longer than the wait. When it waits, the thread takes the
    // snapshot on the caller's processor.
    std::shared_ptr<const ClassSnapshot> requestAndWait();

  private:
    void run();

    Take take_;
    HandOver handOver_;
    const std::chrono::milliseconds wait_;
    std::mutex mutex_;
    // The thread's and the waiter's wake-ups, straight on the kernel's wait (a condition
    // variable costs a reading more system calls, and both sides hold the lock only briefly).
    std::counting_semaphore<> asked_{0};  // given at each request and at the end
    std::binary_semaphore answered_{0};   // given with the waiter's answer
    bool requested_ = false;
    bool quit_ = false;
    bool taking_ = false;   // a snapshot is under way
    bool slow_ = false;     // the last snapshot took longer than the wait
    bool waiting_ = false;  // someone waits for the snapshot under way or asked for
    // The waiter's answer, once given (null: none was taken, an ending signal came).
    std::optional<std::shared_ptr<const ClassSnapshot>> answer_;
    int besideCpu_ = -1;  // the processor the thread is kept on (-1: any)
    std::thread thread_;  // last: it starts once everything above exists
};
