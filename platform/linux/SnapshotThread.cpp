#include "platform/linux/SnapshotThread.h"

#include "platform/linux/EndingSignal.h"

SnapshotThread::SnapshotThread(Take take, HandOver handOver)
    : take_(std::move(take)), handOver_(std::move(handOver)), thread_([this] { run(); }) {}

SnapshotThread::~SnapshotThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    changed_.notify_one();
    thread_.join();
}

void SnapshotThread::request() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requested_ = true;
    }
    changed_.notify_one();
}

void SnapshotThread::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return requested_ || quit_; });
        if (quit_) {
            return;
        }
        requested_ = false;
        lock.unlock();
        if (!endingSignalArrived()) {
            std::shared_ptr<const ClassSnapshot> snapshot = take_();
            if (!endingSignalArrived()) {
                handOver_(std::move(snapshot));
            }
        }
        lock.lock();
    }
}
