#include "platform/linux/SnapshotThread.h"

#include <pthread.h>
#include <sched.h>

#include "platform/linux/EndingSignal.h"

SnapshotThread::SnapshotThread(Take take, HandOver handOver, std::chrono::milliseconds wait)
    : take_(std::move(take)),
      handOver_(std::move(handOver)),
      wait_(wait),
      thread_([this] { run(); }) {}

SnapshotThread::~SnapshotThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wakeThread_.notify_one();
    thread_.join();
}

void SnapshotThread::request() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requested_ = true;
    }
    wakeThread_.notify_one();
}

void SnapshotThread::keepBesideCaller() {
    // A thread woken on another processor costs both sides an interprocessor wake-up
    // (dear in a virtual machine), and the caller only waits meanwhile: on the caller's
    // processor the snapshot runs as if the caller took it. Followed when the caller moves.
    const int cpu = sched_getcpu();
    if (cpu < 0 || cpu == besideCpu_) {
        return;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (pthread_setaffinity_np(thread_.native_handle(), sizeof set, &set) == 0) {
        besideCpu_ = cpu;
    }
}

std::shared_ptr<const ClassSnapshot> SnapshotThread::requestAndWait() {
    std::unique_lock<std::mutex> lock(mutex_);
    requested_ = true;
    const bool waits = wait_.count() > 0 && !taking_ && !slow_;
    waiting_ = waits;
    // Woken with the lock let go, so that the thread does not wake only to wait for it.
    lock.unlock();
    if (waits) {
        keepBesideCaller();
    }
    wakeThread_.notify_one();
    if (!waits) {
        return nullptr;
    }
    lock.lock();
    wakeWaiter_.wait_for(lock, wait_, [this] { return answered_; });
    waiting_ = false;
    if (!answered_) {
        return nullptr;  // handed over once taken
    }
    answered_ = false;
    return std::move(answer_);
}

void SnapshotThread::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wakeThread_.wait(lock, [this] { return requested_ || quit_; });
        if (quit_) {
            return;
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
            answered_ = true;
            answer_ = endingSignalArrived() ? nullptr : std::move(snapshot);
            lock.unlock();
            wakeWaiter_.notify_one();
            lock.lock();
            continue;
        }
        if (snapshot && !endingSignalArrived()) {
            lock.unlock();
            handOver_(std::move(snapshot));
            lock.lock();
        }
    }
}
