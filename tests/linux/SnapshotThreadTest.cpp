#include "platform/linux/PowerSupplyClass.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/linux/EndingSignal.h"
#include "platform/linux/SnapshotThread.h"
#include "support/FixtureTree.h"
#include "support/Processors.h"

namespace {

// The window thread's event loop as far as the snapshots see it: what the snapshot thread
// posts waits here until the test runs it, on the test's own thread.
class PostedCalls {
  public:
    void post(std::function<void()> call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
        arrived_.notify_all();
    }

    // Waits up to 10 s for a posted call and runs it; false when none came.
    bool runOne() {
        std::function<void()> call;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!arrived_.wait_for(lock, std::chrono::seconds(10),
                                   [&] { return !calls_.empty(); })) {
                return false;
            }
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call();
        return true;
    }

    bool waiting() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !calls_.empty();
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> calls_;
};

// What a call that waited for its snapshot saw: which snapshot snapshot() answered with
// (twice, to see that it is kept; the addresses only compared, the snapshot may be gone),
// whether it read the tree, and on which thread it ran.
struct Seen {
    const ClassSnapshot* first = nullptr;
    const ClassSnapshot* second = nullptr;
    bool listed = false;
    std::weak_ptr<const ClassSnapshot> snapshot;
    std::thread::id thread;
};

PowerSupplyClass* supplies = nullptr;
PostedCalls* posted = nullptr;
std::multimap<WindowHandle, Seen> seenByA;
std::multimap<WindowHandle, Seen> seenByB;
std::function<void()> insideA;  // runs in the middle of callA

Seen look() {
    Seen seen;
    seen.first = supplies->snapshot().get();
    seen.second = supplies->snapshot().get();
    seen.listed = supplies->snapshot()->listed;
    seen.snapshot = supplies->snapshot();
    seen.thread = std::this_thread::get_id();
    return seen;
}

void callA(WindowHandle window) {
    Seen seen = look();
    if (insideA) {
        std::function<void()> inside = std::move(insideA);
        inside();
        EXPECT_EQ(supplies->snapshot().get(), seen.first) << "the snapshot given back after";
    }
    seenByA.emplace(window, seen);
}

void callB(WindowHandle window) {
    seenByB.emplace(window, look());
}

class SnapshotThreadTest : public ::testing::Test {
  protected:
    SnapshotThreadTest() {
        tree_.write("BAT0/type", "Battery\n");
        tree_.write("BAT0/capacity", "57\n");
        supplies_ = std::make_unique<PowerSupplyClass>(tree_.path());
        supplies = supplies_.get();
        posted = &calls_;
        seenByA.clear();
        seenByB.clear();
        insideA = nullptr;
    }
    ~SnapshotThreadTest() override {
        supplies_.reset();
        supplies = nullptr;
        posted = nullptr;
    }

    // wait zero: what waits always runs at the hand-over.
    void readOnThread(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
        supplies_->readOnThread([](std::function<void()> call) { posted->post(std::move(call)); },
                                wait);
    }

    ScratchTree tree_;
    PostedCalls calls_;
    std::unique_ptr<PowerSupplyClass> supplies_;
};

TEST_F(SnapshotThreadTest, WhatWaitsRunsOnTheWindowThreadWithTheSnapshotKept) {
    readOnThread();
    supplies_->takeSnapshotThen(callA, 1);
    EXPECT_TRUE(seenByA.empty()) << "ran before its snapshot was handed over";
    ASSERT_TRUE(calls_.runOne()) << "no snapshot was handed over";
    ASSERT_EQ(seenByA.size(), 1u);
    const Seen& seen = seenByA.begin()->second;
    EXPECT_NE(seen.first, nullptr);
    EXPECT_EQ(seen.first, seen.second) << "every read inside answers from the one snapshot";
    EXPECT_TRUE(seen.listed);
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    EXPECT_TRUE(seen.snapshot.expired()) << "kept only while it ran";
}

TEST_F(SnapshotThreadTest, RequestsWaitingForTheirSnapshotAreOneRequest) {
    readOnThread();
    // Timers that fire again and again while a slow snapshot is taken.
    for (int i = 0; i < 5; ++i) {
        supplies_->takeSnapshotThen(callA, 1);
    }
    supplies_->takeSnapshotThen(callA, 2);
    supplies_->takeSnapshotThen(callB, 1);
    ASSERT_TRUE(calls_.runOne());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(calls_.waiting()) << "more snapshots were taken than asked for";
    EXPECT_EQ(seenByA.count(1), 1u);
    EXPECT_EQ(seenByA.count(2), 1u);
    EXPECT_EQ(seenByB.count(1), 1u);
    EXPECT_EQ(seenByA.find(1)->second.first, seenByB.find(1)->second.first);
    // Once it ran, a new request is a new snapshot.
    supplies_->takeSnapshotThen(callA, 1);
    ASSERT_TRUE(calls_.runOne());
    EXPECT_EQ(seenByA.count(1), 2u);
}

// A call that waits in a modal loop, in which another snapshot is handed over.
TEST_F(SnapshotThreadTest, AHandOverInsideAnotherKeepsEachItsOwnSnapshot) {
    readOnThread();
    insideA = [this] {
        supplies_->takeSnapshotThen(callB, 1);
        ASSERT_TRUE(calls_.runOne());
    };
    supplies_->takeSnapshotThen(callA, 1);
    ASSERT_TRUE(calls_.runOne());
    ASSERT_EQ(seenByA.size(), 1u);
    ASSERT_EQ(seenByB.size(), 1u);
    EXPECT_NE(seenByB.begin()->second.first, seenByA.begin()->second.first)
        << "the inner call was handed the outer one's snapshot";
    EXPECT_EQ(seenByB.begin()->second.first, seenByB.begin()->second.second);
}

// A snapshot that comes within the wait is used at once, on the window thread, with nothing
// handed over (a tree on a local disk answers in well under the generous wait).
TEST_F(SnapshotThreadTest, AQuickSnapshotRunsWhatWaitsAtOnce) {
    readOnThread(std::chrono::seconds(10));
    supplies_->takeSnapshotThen(callA, 1);
    ASSERT_EQ(seenByA.size(), 1u) << "did not run within the wait";
    const Seen& seen = seenByA.begin()->second;
    EXPECT_EQ(seen.first, seen.second) << "every read inside answers from the one snapshot";
    EXPECT_TRUE(seen.listed);
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    EXPECT_TRUE(seen.snapshot.expired()) << "kept only while it ran";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(calls_.waiting()) << "handed over as well";
    supplies_->takeSnapshotThen(callA, 1);
    EXPECT_EQ(seenByA.count(1), 2u) << "a new request is a new snapshot";
}

TEST_F(SnapshotThreadTest, WithoutAWindowThreadTheSnapshotIsTakenAtOnce) {
    supplies_->takeSnapshotThen(callA, 1);
    ASSERT_EQ(seenByA.size(), 1u);
    EXPECT_EQ(seenByA.begin()->second.first, seenByA.begin()->second.second);
    EXPECT_FALSE(calls_.waiting());
}

// Once a signal asks the program to end, nothing reads the class again: neither a call on
// the window thread nor the snapshot thread, which hands nothing over. (In a child process:
// the signal's mark cannot be taken back.)
TEST_F(SnapshotThreadTest, AfterAnEndingSignalNothingIsRead) {
    EXPECT_EXIT(
        {
            readOnThread();  // the snapshot thread of the child
            noteEndingSignal();
            const bool listed = supplies->snapshot()->listed;
            supplies->takeSnapshotThen(callA, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::_Exit(listed || posted->waiting() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(supplies_->snapshot()->listed) << "the tree itself can be read";
}

// The thread itself, with snapshots that come when the test lets them.
class SlowSnapshots {
  public:
    std::shared_ptr<const ClassSnapshot> take() {
        std::unique_lock<std::mutex> lock(mutex_);
        ++begun_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_ >= begun_; });
        return std::make_shared<const ClassSnapshot>();
    }
    void handOver(std::shared_ptr<const ClassSnapshot> snapshot) {
        std::lock_guard<std::mutex> lock(mutex_);
        handedOver_.push_back(std::move(snapshot));
        changed_.notify_all();
    }
    void release(int takes) {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ += takes;
        changed_.notify_all();
    }
    int begun() {
        std::lock_guard<std::mutex> lock(mutex_);
        return begun_;
    }
    void waitUntilBegun(int takes) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return begun_ >= takes; });
    }
    // Waits up to 10 s for a count of snapshots handed over.
    bool handedOver(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return handedOver_.size() >= count; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int begun_ = 0;
    int released_ = 0;
    std::vector<std::shared_ptr<const ClassSnapshot>> handedOver_;
};

// Requests made while a snapshot is under way are one request: one snapshot more.
TEST(SnapshotThreadRequests, RequestsWhileOneIsUnderWayAreOneSnapshotMore) {
    SlowSnapshots snapshots;
    SnapshotThread thread([&] { return snapshots.take(); },
                          [&](std::shared_ptr<const ClassSnapshot> s) { snapshots.handOver(s); });
    thread.request();
    snapshots.waitUntilBegun(1);
    for (int i = 0; i < 3; ++i) {
        thread.request();
    }
    snapshots.release(5);
    ASSERT_TRUE(snapshots.handedOver(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(snapshots.begun(), 2);
}

// A request waits for its snapshot only while no earlier one is under way and the last one
// was quick: a slow battery holds the window up once, for the wait, not at every tick.
TEST(SnapshotThreadWait, WaitsOnlyWhileSnapshotsAreQuick) {
    SlowSnapshots snapshots;
    SnapshotThread thread([&] { return snapshots.take(); },
                          [&](std::shared_ptr<const ClassSnapshot> s) { snapshots.handOver(s); },
                          std::chrono::seconds(1));

    // Slow: not there within the wait, so handed over once taken.
    EXPECT_EQ(thread.requestAndWait(), nullptr);
    snapshots.release(1);
    ASSERT_TRUE(snapshots.handedOver(1));

    // After a slow one, the next request does not wait (it would get this quick one).
    snapshots.release(1);
    EXPECT_EQ(thread.requestAndWait(), nullptr) << "waited after a slow snapshot";
    ASSERT_TRUE(snapshots.handedOver(2));

    // Quick again: the one after is waited for, and not handed over.
    snapshots.release(1);
    EXPECT_NE(thread.requestAndWait(), nullptr);

    // While a snapshot is under way a request does not wait for it (the one under way
    // would come within the wait here).
    thread.request();
    snapshots.waitUntilBegun(4);
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        snapshots.release(2);
    });
    EXPECT_EQ(thread.requestAndWait(), nullptr) << "waited for the snapshot under way";
    later.join();
    EXPECT_TRUE(snapshots.handedOver(4)) << "the one under way and the one asked for";
}

// A waited-for snapshot runs on the waiting caller's processor, and follows it when it moves.
TEST(SnapshotThreadWait, TakesAWaitedSnapshotOnTheCallersProcessor) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const std::vector<int> cpus = firstProcessorsOf(allowed, 2);
    if (cpus.size() < 2) {
        GTEST_SKIP() << "one processor only: there is no other to take the snapshot on";
    }
    std::atomic<int> takenOn{-1};
    SnapshotThread thread(
        [&] {
            takenOn = sched_getcpu();
            return std::make_shared<const ClassSnapshot>();
        },
        [](std::shared_ptr<const ClassSnapshot>) {}, std::chrono::seconds(10));
    for (const int cpu : {cpus[0], cpus[1], cpus[0]}) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);  // this thread alone
        EXPECT_NE(thread.requestAndWait(), nullptr);
        EXPECT_EQ(takenOn.load(), cpu);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

}  // namespace
