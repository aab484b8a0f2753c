// Start-up work held for the first window's first frame.

#include "platform/qt/FirstFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

namespace {

class FirstFrame : public ::testing::Test {
  protected:
    // What firstFrame holds outlives a single test, so it is reset on both sides: a release left
    // over from one test would let the next test's work run without waiting for a frame.
    void SetUp() override { firstFrame::restart(); }
    void TearDown() override { firstFrame::restart(); }
    // A few passes of the event loop, not long enough for the one-second limit.
    static void spin() {
        // Five waits of 10 ms come to about 50 ms, a twentieth of the limit.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(10);
        }
    }
    std::vector<int> ran;
};

TEST_F(FirstFrame, WithoutAShownWindowRunsAtTheLoopsFirstPass) {
    firstFrame::later(qApp, [this] { ran.push_back(1); });
    firstFrame::later(qApp, [this] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty()) << "never inside the call";
    spin();
    EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "in the order given";
    firstFrame::later(qApp, [this] { ran.push_back(3); });
    spin();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3})) << "later work after the release: at once";
}

TEST_F(FirstFrame, AShownWindowHoldsTheWorkUntilItsFirstFrame) {
    QWidget window;
    window.show();
    firstFrame::later(qApp, [this] { ran.push_back(1); });
    spin();
    EXPECT_TRUE(ran.empty()) << "held while the window has not painted";
    firstFrame::painted();
    EXPECT_TRUE(ran.empty()) << "run from the event loop, after the frame is shown";
    spin();
    EXPECT_EQ(ran, (std::vector<int>{1}));
}

TEST_F(FirstFrame, AFrameThatNeverComesHoldsTheWorkForASecond) {
    QWidget window;
    window.show();
    firstFrame::later(qApp, [this] { ran.push_back(1); });
    spin();
    EXPECT_TRUE(ran.empty());
    // The 3000 ms is only a ceiling, since qWaitFor returns as soon as ran has an entry; it leaves
    // a slow machine two seconds beyond the limit.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !ran.empty(); }, 3000));
}

TEST_F(FirstFrame, WorkWhoseContextIsGoneIsDropped) {
    auto context = std::make_unique<QObject>();
    firstFrame::later(context.get(), [this] { ran.push_back(1); });
    firstFrame::later(qApp, [this] { ran.push_back(2); });
    // The context goes before the event loop has had a pass, so its work is still waiting at that
    // moment; the second entry shows that the rest of the queue runs regardless.
    context.reset();
    spin();
    EXPECT_EQ(ran, (std::vector<int>{2}));
}

}  // namespace
