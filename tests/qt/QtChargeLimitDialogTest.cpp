// The "Custom..." charge limit dialog, offscreen: what it shows, what a keyboard user's
// Enter applies, a refusal shown in the dialog that stays open, and its accessible names;
// and the sentences the helper's failures are told in.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "platform/qt/QtChargeLimitDialog.h"
#include "platform/qt/QtChargeLimits.h"
#include "support/FixtureTree.h"

namespace {

// One request the dialog made. Keeping its callback lets a test play the helper: the dialog goes
// on waiting until the test calls answered with a success or a refusal.
struct Applied {
    std::string battery;
    ChargeLimit limit;
    std::function<void(const ChargeLimitAnswer&)> answered;
};

class QtChargeLimitDialogTest : public testing::Test {
  protected:
    // Opens the dialog with a handler that only records, so no test here changes a real threshold.
    // The events are processed before returning, so that the dialog has been laid out and shown
    // when the test looks at it.
    void open(std::vector<BatteryChargeLimit> batteries) {
        dialog.open(batteries, [this](const std::string& battery, ChargeLimit limit,
                                      std::function<void(const ChargeLimitAnswer&)> answered) {
            applied.push_back({battery, limit, std::move(answered)});
        });
        QApplication::processEvents();
    }

    // Searches the whole dialog for the first widget of type T with that name, and returns null
    // when there is none. The tests mostly use the result unchecked, so the names here have to
    // follow the dialog's.
    template <typename T>
    // A control by its accessible name, a label by its object name.
    T* child(const char* accessibleName) {
        for (T* widget : dialog.dialog()->findChildren<T*>()) {
            if (widget->accessibleName() == accessibleName ||
                widget->objectName() == accessibleName) {
                return widget;
            }
        }
        return nullptr;
    }

    // The key goes to the field and not to the button, so the limit is applied only if the dialog
    // passes Enter on to its default button.
    void pressEnterIn(QWidget* widget) {
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Return);
        QApplication::processEvents();
    }

    QtChargeLimitDialog dialog;
    // The requests in the order they were made; a test answers them by index, in whatever order it
    // likes.
    std::vector<Applied> applied;
};

TEST_F(QtChargeLimitDialogTest, OneBatteryEnterSetsItsLimit) {
    open({{"BAT0", "SMP1", true, true, {75, 80}}});
    ASSERT_TRUE(dialog.dialog()->isVisible());
    EXPECT_FALSE(child<QComboBox>("Battery")->isVisible()) << "no choice with one battery";
    EXPECT_EQ(child<QLabel>("inEffect")->text(), "Starts below 75 %, stops at 80 %");
    QSpinBox* start = child<QSpinBox>("Start charging below");
    QSpinBox* end = child<QSpinBox>("Stop charging at");
    EXPECT_EQ(start->value(), 75);
    EXPECT_EQ(end->value(), 80);
    end->setValue(70);
    start->setValue(50);
    pressEnterIn(end);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].battery, "BAT0");
    EXPECT_EQ(applied[0].limit, (ChargeLimit{50, 70}));
    // The request is still unanswered here, since the recording handler returned without calling
    // back.
    EXPECT_FALSE(child<QPushButton>("Set Limit")->isEnabled()) << "disabled while waiting";
    applied[0].answered(ChargeLimitAnswer{true, {50, 70}, ""});
    EXPECT_FALSE(dialog.dialog()->isVisible()) << "closed once in effect";
}

TEST_F(QtChargeLimitDialogTest, RefusalIsShownAndTheDialogStaysOpen) {
    open({{"BAT0", "SMP1", true, true, {0, 100}}});
    // A start of 90 above an end of 80 is accepted by the fields and sent on as it stands; the
    // refusal comes with the answer, not from the dialog.
    child<QSpinBox>("Start charging below")->setValue(90);
    child<QSpinBox>("Stop charging at")->setValue(80);
    pressEnterIn(child<QSpinBox>("Start charging below"));
    ASSERT_EQ(applied.size(), 1u);
    applied[0].answered(ChargeLimitAnswer{false, {}, "The start threshold must be below the end."});
    EXPECT_TRUE(dialog.dialog()->isVisible());
    QLabel* status = child<QLabel>("status");
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), "The start threshold must be below the end.");
    EXPECT_EQ(child<QSpinBox>("Start charging below")->value(), 90) << "kept to correct";
    EXPECT_TRUE(child<QPushButton>("Set Limit")->isEnabled());
    // A spin box hands its typing to an inner line edit, so the focus widget may be either the
    // spin box itself or a child of it. Both count as the same place.
    QWidget* focus = dialog.dialog()->focusWidget();
    EXPECT_TRUE(
        focus == child<QSpinBox>("Start charging below") ||
        (focus != nullptr && focus->parentWidget() == child<QSpinBox>("Start charging below")))
        << "the keyboard is where it was: "
        << (focus ? focus->metaObject()->className() : "nowhere");
    EXPECT_TRUE(child<QPushButton>("Set Limit")->isDefault()) << "Enter sets the limit again";
}

TEST_F(QtChargeLimitDialogTest, SeveralBatteriesAllAtOnceOrOne) {
    // BAT1 differs in its fourth value, false: it has no start threshold, only an end.
    open({{"BAT0", "A", true, true, {75, 80}}, {"BAT1", "B", true, false, {0, 60}}});
    QComboBox* battery = child<QComboBox>("Battery");
    ASSERT_TRUE(battery->isVisible());
    EXPECT_EQ(battery->count(), 3);
    EXPECT_EQ(battery->itemText(0), "All batteries");
    EXPECT_EQ(child<QLabel>("inEffect")->text(),
              "BAT0: Starts below 75 %, stops at 80 %\nBAT1: Stops at 60 %");
    // The first entry, all batteries, is still chosen, so one Enter makes two requests, one for
    // each battery in the order given.
    child<QSpinBox>("Stop charging at")->setValue(90);
    child<QSpinBox>("Start charging below")->setValue(85);
    pressEnterIn(child<QSpinBox>("Stop charging at"));
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[0].limit, (ChargeLimit{85, 90}));
    // The 85 typed as the start is not sent to BAT1; its request carries 0 instead.
    EXPECT_EQ(applied[1].limit, (ChargeLimit{0, 90})) << "an end-only battery takes the end";
    // The answers count one by one. BAT0's success changes its line to 85 and 90, while BAT1's
    // refusal leaves its line at 60 and is shown with the battery's name in front, as several may
    // answer.
    applied[0].answered(ChargeLimitAnswer{true, {85, 90}, ""});
    applied[1].answered(ChargeLimitAnswer{false, {}, "Not settable."});
    EXPECT_EQ(child<QLabel>("status")->text(), "BAT1: Not settable.");
    EXPECT_EQ(child<QLabel>("inEffect")->text(),
              "BAT0: Starts below 85 %, stops at 90 %\nBAT1: Stops at 60 %");

    battery->setCurrentIndex(2);  // BAT1 alone: it has no start threshold
    EXPECT_FALSE(child<QSpinBox>("Start charging below")->isEnabled());
    // Choosing a battery loads its own limit in effect, 60, in place of the 90 typed before.
    EXPECT_EQ(child<QSpinBox>("Stop charging at")->value(), 60);
}

TEST_F(QtChargeLimitDialogTest, EveryControlHasAnAccessibleName) {
    open({{"BAT0", "A", true, true, {75, 80}}, {"BAT1", "B", true, true, {0, 60}}});
    int controls = 0;
    for (QWidget* widget : dialog.dialog()->findChildren<QWidget*>()) {
        // Left out are widgets a keyboard user can't reach, labels, and the line edit inside a
        // spin box, since the spin box around it is the control that carries the name.
        if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus ||
            qobject_cast<QLabel*>(widget) != nullptr || widget->parentWidget() == nullptr ||
            qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) != nullptr) {
            continue;
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
            << widget->metaObject()->className();
        ++controls;
    }
    // Without this lower bound the loop would pass just as well if it had skipped every widget.
    EXPECT_GE(controls, 5) << "the choice, two fields, two buttons";
}

// The thresholds are read on a thread of their own, from the start: an answer before the
// loop ran is what was read before (nothing), the watcher hears of the reading once the
// loop runs, and a change in the files is heard of again.
TEST(QtChargeLimits, ReadsInTheBackgroundAndTellsOfChanges) {
    ScratchTree tree;
    // The files are changed further down, so the test works on a copy and leaves the fixture as it
    // was.
    tree.copyFrom(ownFixture("charge-thresholds"));
    QtChargeLimits limits(tree.path(), tree.path() + "/tlp.conf", tree.path() + "/tlp.d");
    int changes = 0;
    limits.watchInEffect([&changes] { ++changes; });
    EXPECT_TRUE(limits.inEffect().empty());
    // The wait runs the event loop, which is what lets the finished reading reach the watcher.
    ASSERT_TRUE(QTest::qWaitFor([&changes] { return changes == 1; }, 5000));
    const std::vector<BatteryChargeLimit> read = limits.inEffect();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].inEffect, (ChargeLimit{75, 80}));
    // The two files are written one after the other, so a reading in between may find 0 and 80
    // before a later one finds 0 and 100.
    tree.write("BAT0/charge_control_start_threshold", "0\n");
    tree.write("BAT0/charge_control_end_threshold", "100\n");
    // Each answer asks for a reading; one asked for during another is read after it.
    ASSERT_TRUE(QTest::qWaitFor([&limits] { return limits.inEffect()[0].inEffect.off(); }, 5000));
    // Gives a reading still under way time to finish, so that the count taken next is a settled
    // one.
    QTest::qWait(100);
    const int heard = changes;
    // The first reading is one change and the new thresholds at least one more. A reading caught
    // between the two writes would add a third, hence no exact number.
    EXPECT_GE(heard, 2);
    // Called for its side effect: asking for the limits starts another reading, which finds the
    // same values.
    limits.inEffect();
    QTest::qWait(100);
    EXPECT_EQ(changes, heard) << "a reading like the last one is no change";
    EXPECT_EQ(limits.manager(), ChargeLimitManager::Quenvor);
    // Unlike the limits, the manager is up to date in the very next call, with no wait for the
    // event loop: a stop threshold set in the drop-in directory is enough to name Tlp.
    tree.write("tlp.d/50-limits.conf", "STOP_CHARGE_THRESH_BAT0=80\n");
    EXPECT_EQ(limits.manager(), ChargeLimitManager::Tlp);
}

// Three kinds of error are told apart by name. The helper's own errors already carry a sentence
// for the user, which is passed on unchanged; the bus's errors get a fixed sentence and their
// message is dropped; an unknown name keeps its message behind a general opening, as in "failed:
// odd".
TEST(QtChargeLimits, HelperFailuresInSentences) {
    const struct {
        const char* name;
        const char* message;
        const char* sentence;
    } cases[] = {
        {"com.vantorel.Quenvor.ChargeLimit1.Error.NotAuthorized", "You are not allowed.",
         "You are not allowed."},
        {"com.vantorel.Quenvor.ChargeLimit1.Error.InvalidArgument", "Start below end.",
         "Start below end."},
        {"org.freedesktop.DBus.Error.ServiceUnknown", "The name is not activatable",
         "The charge-limit helper is not installed."},
        {"org.freedesktop.DBus.Error.NoReply", "timeout",
         "The charge-limit helper did not answer in time."},
        {"org.freedesktop.DBus.Error.Spawn.ChildExited", "exit 1",
         "The charge-limit helper could not be started."},
        {"org.example.Odd", "odd", "The charge-limit helper failed: odd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QtChargeLimits::errorSentence(c.name, c.message), c.sentence) << c.name;
    }
}

}  // namespace
