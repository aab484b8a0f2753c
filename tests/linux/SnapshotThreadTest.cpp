#include "platform/linux/PowerSupplyClass.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/linux/EndingSignal.h"
#include "support/FixtureTree.h"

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

    void readOnThread() {
        supplies_->readOnThread([](std::function<void()> call) { posted->post(std::move(call)); });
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

}  // namespace
