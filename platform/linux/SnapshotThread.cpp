/*
 * Runs one worker loop that takes a snapshot when asked and passes it either to a waiting caller,
 * through answer_, or to the hand-over callback. asked_ wakes the worker and answered_ wakes the
 * waiter, while mutex_ guards the flags and the answer between them. Both callbacks run with the
 * mutex free, so a slow battery does not block a new request.
 */
#include "platform/linux/SnapshotThread.h"

#include "platform/linux/EndingSignal.h"
#include "platform/linux/ThreadPlacement.h"

SnapshotThread::SnapshotThread(Take take, HandOver handOver, std::chrono::milliseconds wait)
    : take_(std::move(take)),
      handOver_(std::move(handOver)),
      wait_(wait),
      thread_([this] { run(); }) {}

// quit_ is set before the wake-up so that the worker sees it, and it is tested before requested_,
// so a request not yet begun is dropped.
SnapshotThread::~SnapshotThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    asked_.release();
    thread_.join();
}

void SnapshotThread::request() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requested_ = true;
    }
    asked_.release();
}

std::shared_ptr<const ClassSnapshot> SnapshotThread::requestAndWait() {
    std::unique_lock<std::mutex> lock(mutex_);
    requested_ = true;
    const bool waits = wait_.count() > 0 && !taking_ && !slow_;
    waiting_ = waits;
    lock.unlock();
    if (waits) {
        keepBesideThisThread(thread_, besideCpu_);  // the snapshot taken as if the caller took it
    }
    asked_.release();
    if (!waits) {
        return nullptr;
    }
    const bool inTime = answered_.try_acquire_for(wait_);
    lock.lock();
    if (!inTime) {
        // The worker stores the answer under the lock but signals after unlocking, so the wait can
        // run out between the two. That signal must still be used up, or the next wait would end
        // at once without an answer.
        if (!answer_) {
            // Cleared under the lock, this sends the worker down the hand-over path.
            waiting_ = false;
            return nullptr;  // handed over once taken
        }
        answered_.acquire();  // answered as the wait ended: its signal follows at once
    }
    std::shared_ptr<const ClassSnapshot> snapshot = std::move(*answer_);
    answer_.reset();
    return snapshot;
}

void SnapshotThread::run() {
    for (;;) {
        asked_.acquire();
        std::unique_lock<std::mutex> lock(mutex_);
        if (quit_) {
            return;
        }
        if (!requested_) {
            continue;  // asked again while it took the last one: that one answered both
        }
        requested_ = false;
        taking_ = true;
        lock.unlock();
        const auto began = std::chrono::steady_clock::now();
        std::shared_ptr<const ClassSnapshot> snapshot;
        if (!endingSignalArrived()) {
            snapshot = take_();
        }
        const bool slow = std::chrono::steady_clock::now() - began > wait_;
        lock.lock();
        taking_ = false;
        slow_ = slow;
        if (waiting_) {
            waiting_ = false;
            // Even a null snapshot fills the optional, so the waiter can tell an answer of none
            // from no answer yet.
            answer_ = endingSignalArrived() ? nullptr : std::move(snapshot);
            lock.unlock();  // before the waiter wakes, so that it finds the lock free
            answered_.release();
            continue;
        }
        lock.unlock();
        if (snapshot && !endingSignalArrived()) {
            handOver_(std::move(snapshot));
        }
    }
}
