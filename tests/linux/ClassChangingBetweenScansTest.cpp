// A machine whose batteries change while it is read (a pack pulled out, or put back, in the
// middle of a tick) must still give one snapshot: the record's power status, its slots and
// the tick's own power status all come from the same moment.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "monitor/SampleTick.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/LinuxSystemPower.h"
#include "support/EngineTest.h"
#include "support/FixtureTree.h"

namespace {

namespace fs = std::filesystem;

// The real system power status on a tree in which BAT1 comes or goes after every read: the
// class never looks the same in two scans.
class ChangingClass : public SystemPower {
  public:
    ChangingClass(SystemPower& real, const ScratchTree& tree) : real_(real), tree_(tree) {}

    bool readStatus(SystemPowerStatus& status) override {
        const bool read = real_.readStatus(status);
        const fs::path in = fs::path(tree_.path()) / "BAT1";
        const fs::path out =
            fs::path(tree_.path()) / ".." / (fs::path(tree_.path()).filename().string() + "-BAT1");
        if (fs::exists(in)) {
            fs::rename(in, out);
        } else {
            fs::rename(out, in);
        }
        return read;
    }

  private:
    SystemPower& real_;
    const ScratchTree& tree_;
};

class ClassChangingBetweenScans : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        tree.copyFrom(ownFixture("two-batteries-discharging"));
        ports.batteryDriver = &linuxDriver;
        ports.systemPower = &changing;
        sharedStatusBlock = std::make_unique<SharedStatusBlock>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::error_code ignored;
        fs::remove_all(
            fs::path(tree.path()) / ".." / (fs::path(tree.path()).filename().string() + "-BAT1"),
            ignored);
    }

    SharedStatusRecord published() {
        SharedStatusRecord record;
        std::memcpy(&record, memory.sections[sharedSectionName].data(), sizeof record);
        return record;
    }

    // The two snapshots the tree can give: both packs (58 %), or BAT0 alone (50 %).
    static void expectOneSnapshot(std::int32_t batteries, std::uint8_t percent) {
        EXPECT_TRUE((batteries == 2 && percent == 58) || (batteries == 1 && percent == 50))
            << batteries << " batteries with " << int(percent) << " %";
    }

    ScratchTree tree;
    PowerSupplyClass supplies{tree.path()};  // shared by both ports, as at start-up
    LinuxBatteryDriver linuxDriver{supplies};
    LinuxSystemPower linuxPower{supplies};
    ChangingClass changing{linuxPower, tree};
};

TEST_F(ClassChangingBetweenScans, TickPublishesOneMomentOfTheMachine) {
    beginRun(100, 0);
    for (int tick = 0; tick < 4; ++tick) {
        SCOPED_TRACE(tick);
        sampleTick(window);
        const SharedStatusRecord record = published();
        expectOneSnapshot(record.batteryCount, record.powerStatus.BatteryLifePercent);
        EXPECT_EQ(record.powerStatus.BatteryLifePercent, powerStatus.BatteryLifePercent)
            << "the tick's power status and the record's are the same reading";
    }
}

TEST_F(ClassChangingBetweenScans, QueryOutsideATickReadsOneMoment) {
    BatterySlotSet set(window);
    for (int query = 0; query < 4; ++query) {
        SCOPED_TRACE(query);
        set.query();
        expectOneSnapshot(set.batteryCount, set.powerStatusCopy.BatteryLifePercent);
    }
}

}  // namespace
