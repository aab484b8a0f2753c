/*
 * Checks the battery records that a BatterySlotSet gets from a power supply tree through the Linux
 * driver. Most tests pick a fixture or write a small tree, build a ClassReader on it, which has
 * queried the tree by the time it is constructed, and compare a slot with expected values. Two
 * parameterised suites run over tables of fixtures, one for the contents of a slot and one for the
 * counts. The tests after them each take up a single rule, and a few call the driver directly for
 * its device set, paths and tags. The tree is in micro-units and the records in milli-units:
 * 10000000 in power_now is a rate of 10000.
 */
#include "platform/linux/LinuxBatteryDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "battery/BatterySlotSet.h"
#include "platform/Ports.h"
#include "platform/linux/LinuxSystemPower.h"
#include "support/FixtureTree.h"
#include "support/RealClassPorts.h"

namespace {

// Stops at the first zero unit or at the end of the array, so a text that fills the array needs no
// terminator. A unit outside ASCII becomes '?', which makes a comparison with plain text fail
// visibly.
std::string narrow(const char16_t (&text)[batteryTextUnits]) {
    std::string out;
    for (char16_t unit : text) {
        if (unit == 0) {
            break;
        }
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return out;
}

// The kernel's tree at root, read through the real ports.
class ClassReader {
  public:
    explicit ClassReader(const std::string& root) : real_(root) {
        // Built in the body and not in the initialiser list: set is declared before real_, so an
        // initialiser for it would run before the ports exist.
        set = std::make_unique<BatterySlotSet>(noWindow);
    }

    std::unique_ptr<BatterySlotSet> set;

  private:
    // Kept for the life of the reader, because a test may change the tree and call set->query()
    // again.
    RealClassPorts real_;
};

constexpr std::uint32_t system = BATTERY_SYSTEM_BATTERY;
// With the relative bit, capacities are parts of 100 instead of mWh and the rate is on the same
// scale. A capacity of 50 at a rate of -20 lasts 2.5 hours, the 9000 s of the
// charge-without-voltage case.
constexpr std::uint32_t relative = BATTERY_SYSTEM_BATTERY | BATTERY_CAPACITY_RELATIVE;
constexpr std::uint32_t onLine = BATTERY_POWER_ON_LINE;
constexpr std::uint32_t discharging = BATTERY_DISCHARGING;
constexpr std::uint32_t charging = BATTERY_CHARGING;
constexpr std::uint32_t unknownVoltage = BATTERY_UNKNOWN_VOLTAGE;
constexpr std::int32_t unknownRate = BATTERY_UNKNOWN_RATE;
constexpr std::uint32_t unknownTime = BATTERY_UNKNOWN_TIME;

// What one slot of a fixture must hold. Members with a default are the ones most cases leave out;
// a case that omits another number expects 0 for it.
struct SlotCase {
    const char* fixture;
    bool shared = false;  // a tree of the shared fixtures
    int slot = 0;
    std::uint32_t capabilities = system;
    std::uint32_t designed;
    std::uint32_t full;
    std::uint32_t capacity;
    std::uint32_t voltage;
    // Negative while the pack discharges, positive while it charges. 0 is a known rate of nothing,
    // which is not the same as unknownRate.
    std::int32_t rate;
    std::uint32_t powerState;
    // Seconds until empty, capacity * 3600 / rate to the nearest second: 46410 mWh at 15453 mW are
    // 10811.9 s, so 10812. It is unknownTime when the pack charges or its rate is 0 or unknown.
    std::uint32_t estimatedTime;
    std::uint32_t alert1 = 0;
    // Compared as raw bytes with no terminator. An unknown chemistry is spelled as four zeros
    // because the comparison reads four bytes, and a shorter literal would be read past its end.
    const char* chemistry;     // four bytes
    const char* manufacturer;  // null: the request fails
    const char* model;
    const char* serial;
};

// The initialisers must keep the order in which SlotCase declares its members. A fixture with two
// packs has one entry for each slot, told apart by .slot.
const SlotCase slotCases[] = {
    {.fixture = "asus-v16-energy-not-charging-at-limit",
     .shared = true,
     .designed = 63041,
     .full = 60512,
     .capacity = 58414,
     .voltage = 13026,
     .rate = 0,
     .powerState = onLine,
     .estimatedTime = unknownTime,
     .chemistry = "\0\0\0\0",
     .manufacturer = "OEM",
     .model = "X350052",
     .serial = "123456789"},
    {.fixture = "dell-pn1vn08-charge-charging",
     .shared = true,
     .designed = 51004,
     .full = 42750,
     .capacity = 42089,
     .voltage = 12729,
     .rate = 4708,
     .powerState = onLine | charging,
     .estimatedTime = unknownTime,
     .chemistry = "LION",
     .manufacturer = "SMP-ATL4.49",
     .model = "DELL PN1VN08",
     .serial = "2958"},
    {.fixture = "dell-xps15-9560-charge-discharging",
     .shared = true,
     .designed = 55997,
     .full = 55871,
     .capacity = 51767,
     .voltage = 12366,
     .rate = -16781,
     .powerState = discharging,
     .estimatedTime = 11105,
     .chemistry = "LION",
     .manufacturer = "LGC-LGC4.64",
     .model = "DELL 5D91C78",
     .serial = "1946"},
    {.fixture = "dell-xps15-bat1-energy-full-no-power-now",
     .shared = true,
     .designed = 91000,
     .full = 89210,
     .capacity = 89210,
     .voltage = 12782,
     .rate = unknownRate,
     .powerState = onLine,
     .estimatedTime = unknownTime,
     .chemistry = "LION",
     .manufacturer = "Simplo",
     .model = "PABAS0241231",
     .serial = "41167"},
    {.fixture = "lenovo-42t4977-energy-unknown-power0",
     .shared = true,
     .designed = 38920,
     .full = 25500,
     .capacity = 8300,
     .voltage = 14526,
     .rate = 0,
     .powerState = 0,
     .estimatedTime = unknownTime,
     .chemistry = "LION",
     .manufacturer = "SMP",
     .model = "42T4977",
     .serial = "973"},
    {.fixture = "thinkpad-45n1153-energy-discharging-perfile",
     .shared = true,
     .designed = 99460,
     .full = 67490,
     .capacity = 46410,
     .voltage = 11558,
     .rate = -15453,
     .powerState = discharging,
     .estimatedTime = 10812,
     .alert1 = 3379,
     .chemistry = "LION",
     .manufacturer = "LGC",
     .model = "45N1153",
     .serial = "382"},
    {.fixture = "thinkpad-lnv45n1-energy-discharging-ac-offline",
     .shared = true,
     .designed = 47520,
     .full = 45070,
     .capacity = 36580,
     .voltage = 11660,
     .rate = -5002,
     .powerState = discharging,
     .estimatedTime = 26327,
     .alert1 = 2253,
     .chemistry = "LION",
     .manufacturer = "LGC",
     .model = "LNV-45N1",
     .serial = "38109"},
    {.fixture = "two-batteries-discharging",
     .designed = 57000,
     .full = 50000,
     .capacity = 25000,
     .voltage = 11500,
     .rate = -10000,
     .powerState = discharging,
     .estimatedTime = 9000,
     .alert1 = 2500,
     .chemistry = "LION",
     .manufacturer = "SMP",
     .model = "5B10W13930",
     .serial = "1234"},
    {.fixture = "two-batteries-discharging",
     .slot = 1,
     .designed = 23100,
     .full = 22000,
     .capacity = 16500,
     .voltage = 11800,
     .rate = -5500,
     .powerState = discharging,
     .estimatedTime = 10800,
     .alert1 = 1100,
     .chemistry = "LION",
     .manufacturer = "LGC",
     .model = "45N1041",
     .serial = "42"},
    {.fixture = "second-battery-bay-empty",
     .designed = 45000,
     .full = 40000,
     .capacity = 30000,
     .voltage = 12600,
     .rate = 8000,
     .powerState = onLine | charging,
     .estimatedTime = unknownTime,
     .chemistry = "LION",
     .manufacturer = "Simplo",
     .model = "PABAS0241231",
     .serial = "41167"},
    {.fixture = "value-without-newline",
     .designed = 42000,
     .full = 40000,
     .capacity = 20000,
     .voltage = 11100,
     .rate = -5000,
     .powerState = discharging,
     .estimatedTime = 14400,
     .chemistry = "\0\0\0\0",
     .manufacturer = "Celxpert",
     .model = "L19C3PF4",
     .serial = "925"},
    {.fixture = "percent-only-system-battery",
     .capabilities = relative,
     .designed = 100,
     .full = 100,
     .capacity = 64,
     .voltage = unknownVoltage,
     .rate = unknownRate,
     .powerState = discharging,
     .estimatedTime = unknownTime,
     .chemistry = "LION",
     .manufacturer = nullptr,
     .model = "BQ27546",
     .serial = nullptr},
    {.fixture = "charge-without-voltage",
     .capabilities = relative,
     .designed = 100,
     .full = 100,
     .capacity = 50,
     .voltage = unknownVoltage,
     .rate = -20,
     .powerState = discharging,
     .estimatedTime = 9000,
     .chemistry = "\0\0\0\0",
     .manufacturer = "ACME",
     .model = "CELL1",
     .serial = nullptr},
    {.fixture = "bad-values",
     .capabilities = relative,
     .designed = 100,
     .full = 100,
     .capacity = 100,
     .voltage = unknownVoltage,
     .rate = unknownRate,
     .powerState = 0,
     .estimatedTime = unknownTime,
     .chemistry = "\0\0\0\0",
     .manufacturer = nullptr,
     .model = "PackOne",
     .serial = "77"},
};

class FixtureBattery : public testing::TestWithParam<SlotCase> {};

INSTANTIATE_TEST_SUITE_P(LinuxBatteryDriver, FixtureBattery, testing::ValuesIn(slotCases),
                         [](const testing::TestParamInfo<SlotCase>& test) {
                             // The slot is part of the name because two-batteries-discharging
                             // occurs twice, and GoogleTest needs a different name for each case
                             // of a suite.
                             return fixtureTestName(test.param.fixture, test.param.slot);
                         });

TEST_P(FixtureBattery, FillsTheRecords) {
    const SlotCase& c = GetParam();
    FIXTURE_ROOT(root, c.fixture, c.shared);
    ClassReader reader(root);
    const BatterySlotSet& set = *reader.set;
    const int s = c.slot;
    // The flags come first and end the test when they fail: without them the comparisons below
    // would look at records that no request filled.
    ASSERT_EQ(set.infoValid[s], 1);
    ASSERT_EQ(set.statusValid[s], 1);
    ASSERT_EQ(set.estimatedTimeValid[s], 1);
    const BatteryInformation& info = set.info[s];
    EXPECT_EQ(info.Capabilities, c.capabilities);
    EXPECT_EQ(info.Technology, 1);
    EXPECT_EQ(std::memcmp(info.Chemistry, c.chemistry, 4), 0);
    EXPECT_EQ(info.DesignedCapacity, c.designed);
    EXPECT_EQ(info.FullChargedCapacity, c.full);
    EXPECT_EQ(info.DefaultAlert1, c.alert1);
    EXPECT_EQ(info.DefaultAlert2, 0u);
    EXPECT_EQ(set.status[s].Capacity, c.capacity);
    EXPECT_EQ(set.status[s].Voltage, c.voltage);
    EXPECT_EQ(set.status[s].Rate, c.rate);
    EXPECT_EQ(set.status[s].PowerState, c.powerState);
    EXPECT_EQ(set.estimatedTime[s], c.estimatedTime);
    // The text is taken by reference to its array, so that narrow still knows its length. A null
    // expectation means the request must fail, and then the text itself is not looked at.
    const auto expectText = [](int valid, const char16_t(&text)[batteryTextUnits],
                               const char* expected) {
        if (expected == nullptr) {
            EXPECT_EQ(valid, 0);
        } else {
            EXPECT_EQ(valid, 1);
            EXPECT_EQ(narrow(text), expected);
        }
    };
    expectText(set.manufacturerNameValid[s], set.manufacturerName[s], c.manufacturer);
    expectText(set.deviceNameValid[s], set.deviceName[s], c.model);
    expectText(set.serialNumberValid[s], set.serialNumber[s], c.serial);
    // Holds even for packs without maker or serial number, since each fixture in the table has a
    // model name to build the ID from.
    EXPECT_EQ(set.uniqueIdValid[s], 1);
    EXPECT_EQ(set.temperatureValid[s], 0) << "no fixture has a temperature";
    EXPECT_EQ(set.manufactureDateValid[s], 0) << "no fixture has a manufacture date";
}

// deviceCount is the number of supplies taken for battery devices, batteryCount the number of
// those that hold a pack. They differ for an empty bay.
struct CountCase {
    const char* fixture;
    bool shared;
    int deviceCount;
    int batteryCount;
};

// A row of zeros means that the tree's supplies must not show up even as devices without data. The
// empty bay gives two devices but one battery.
const CountCase countCases[] = {
    {"ac-adapter-online-old-kernel", true, 0, 0},
    {"dell-xps13-ucsi-usbc-offline", true, 0, 0},
    {"logitech-g903-hidpp-receiver-and-usb", true, 0, 0},
    {"logitech-g935-headset-hidpp-discharging-3pct", true, 0, 0},
    {"steelseries-headset-device-scope", true, 0, 0},
    {"wacom-intuos-pro-bluetooth-discharging", true, 0, 0},
    {"wacom-intuos5-dongle-charging", true, 0, 0},
    {"wacom-pen-digitiser-unknown-status", true, 0, 0},
    {"thinkpad-lnv45n1-energy-discharging-ac-offline", true, 1, 1},
    {"two-batteries-discharging", false, 2, 2},
    {"second-battery-bay-empty", false, 2, 1},
};

class FixtureTreeCounts : public testing::TestWithParam<CountCase> {};

INSTANTIATE_TEST_SUITE_P(LinuxBatteryDriver, FixtureTreeCounts, testing::ValuesIn(countCases),
                         [](const testing::TestParamInfo<CountCase>& test) {
                             return fixtureTestName(test.param.fixture);
                         });

TEST_P(FixtureTreeCounts, CountsDevicesAndBatteries) {
    const CountCase& c = GetParam();
    FIXTURE_ROOT(root, c.fixture, c.shared);
    ClassReader reader(root);
    EXPECT_EQ(reader.set->deviceCount, c.deviceCount);
    EXPECT_EQ(reader.set->batteryCount, c.batteryCount);
}

// The empty bay takes no slot of its own: slot 1 lies past batteryCount and its flags must say
// that nothing is there.
TEST(LinuxBatteryDriver, SecondBatteryBayEmptyHasNoData) {
    ClassReader reader(ownFixture("second-battery-bay-empty"));
    const BatterySlotSet& set = *reader.set;
    EXPECT_EQ(set.infoValid[1], 0);
    EXPECT_EQ(set.statusValid[1], 0);
    EXPECT_EQ(set.uniqueIdValid[1], 0);
}

TEST(LinuxBatteryDriver, UniqueIdJoinsMakerModelAndSerial) {
    ClassReader reader(ownFixture("two-batteries-discharging"));
    // The three parts are joined without a separator: "SMP", "5B10W13930" and "1234".
    EXPECT_EQ(narrow(reader.set->uniqueId[0]), "SMP5B10W139301234");
    EXPECT_EQ(narrow(reader.set->uniqueId[1]), "LGC45N104142");
}

// One bad attribute spoils only its own value. The pack has no maker, so its ID is just "PackOne"
// and "77", and the cycle count falls back to 0.
TEST(LinuxBatteryDriver, BadValuesMakeSingleValuesUnknown) {
    ClassReader reader(ownFixture("bad-values"));
    const BatterySlotSet& set = *reader.set;
    EXPECT_EQ(narrow(set.uniqueId[0]), "PackOne77");
    EXPECT_EQ(set.info[0].CycleCount, 0u);
    EXPECT_EQ(set.temperatureValid[0], 0) << "below absolute zero";
    EXPECT_EQ(set.manufactureDateValid[0], 0) << "month 13";
}

TEST(LinuxBatteryDriver, TemperatureDateAndFuelGaugeTime) {
    ScratchTree tree;
    tree.write("BAT0/type", "Battery\n");
    tree.write(
        "BAT0/uevent",
        "POWER_SUPPLY_NAME=BAT0\nPOWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_STATUS=Discharging\n"
        "POWER_SUPPLY_ENERGY_FULL=50000000\nPOWER_SUPPLY_ENERGY_NOW=25000000\n"
        "POWER_SUPPLY_POWER_NOW=-10000000\nPOWER_SUPPLY_TEMP=254\n"
        "POWER_SUPPLY_TIME_TO_EMPTY_NOW=8000\nPOWER_SUPPLY_MANUFACTURE_YEAR=2004\n"
        "POWER_SUPPLY_MANUFACTURE_MONTH=3\nPOWER_SUPPLY_MANUFACTURE_DAY=18\n"
        "POWER_SUPPLY_MODEL_NAME=SBS\n");
    ClassReader reader(tree.path());
    const BatterySlotSet& set = *reader.set;
    ASSERT_EQ(set.temperatureValid[0], 1);
    // 254 tenths of a degree plus 2731.5 gives 2985.5, which is rounded up.
    EXPECT_EQ(set.temperature[0], 2986u) << "25.4 °C in tenths of a kelvin";
    ASSERT_EQ(set.manufactureDateValid[0], 1);
    EXPECT_EQ(set.manufactureDate[0].Day, 18);
    EXPECT_EQ(set.manufactureDate[0].Month, 3);
    EXPECT_EQ(set.manufactureDate[0].Year, 2004);
    // The rate would give another answer, 25000 mWh at 10000 mW being 9000 s, so 8000 can only
    // come from TIME_TO_EMPTY_NOW.
    EXPECT_EQ(set.estimatedTime[0], 8000u) << "the fuel gauge's own estimate wins";
    EXPECT_EQ(set.status[0].Rate, -10000) << "a negative raw rate keeps its sign";
    EXPECT_EQ(set.uniqueIdValid[0], 1);
    // Without maker and serial number the ID is the model name alone.
    EXPECT_EQ(narrow(set.uniqueId[0]), "SBS");
}

// For a status of Unknown, the direction has to come from the rate's sign and the mains.
TEST(LinuxBatteryDriver, UnknownStatusPackIsIdleOnMainsAndDischargesOnBattery) {
    struct Case {
        const char* situation;
        const char* acOnline;
        const char* powerNow;
        std::int32_t rate;
        std::uint32_t powerState;
    };
    // An unsigned 7 W is taken as a drain when the machine is off mains, and becomes -7000. On
    // mains it says nothing about direction and counts as 0. A rate that is already negative means
    // discharging even on mains, so both state bits are set.
    const Case cases[] = {
        {"idle_pack_rate_zero", "0", "0", 0, 0},
        {"on_battery_positive_rate", "0", "7000000", -7000, discharging},
        {"on_mains_positive_rate", "1", "7000000", 0, onLine},
        {"negative_rate_follows_the_abi", "1", "-7000000", -7000, onLine | discharging},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        ScratchTree tree;
        tree.write("AC/type", "Mains\n");
        tree.write("AC/online", std::string(c.acOnline) + "\n");
        tree.write("BAT0/type", "Battery\n");
        tree.write("BAT0/status", "Unknown\n");
        tree.write("BAT0/energy_full", "50000000\n");
        tree.write("BAT0/energy_now", "40000000\n");
        tree.write("BAT0/power_now", std::string(c.powerNow) + "\n");
        ClassReader reader(tree.path());
        EXPECT_EQ(reader.set->status[0].Rate, c.rate);
        EXPECT_EQ(reader.set->status[0].PowerState, c.powerState);
    }
}

// A pack that neither charges nor discharges has a rate of 0 if the kernel reports any rate, even
// a residual 1 W. If power_now is missing, the rate is unknown, and 0 would claim a reading that
// was not made.
TEST(LinuxBatteryDriver, RestingPackWithoutRateAttributeHasUnknownRate) {
    struct Case {
        const char* situation;
        const char* status;
        const char* powerNow;  // null: no power_now attribute
        std::int32_t rate;
    };
    const Case cases[] = {
        {"full_with_residual_power", "Full", "1000000", 0},
        {"full_without_power_now", "Full", nullptr, unknownRate},
        {"not_charging_at_threshold", "Not charging", "0", 0},
        {"not_charging_without_power_now", "Not charging", nullptr, unknownRate},
        {"empty_without_power_now", "Empty", nullptr, unknownRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        ScratchTree tree;
        tree.write("AC/type", "Mains\n");
        tree.write("AC/online", "1\n");
        tree.write("BAT0/type", "Battery\n");
        tree.write("BAT0/status", std::string(c.status) + "\n");
        tree.write("BAT0/energy_full", "50000000\n");
        tree.write("BAT0/energy_now", "50000000\n");
        if (c.powerNow != nullptr) {
            tree.write("BAT0/power_now", std::string(c.powerNow) + "\n");
        }
        ClassReader reader(tree.path());
        EXPECT_EQ(reader.set->status[0].Rate, c.rate);
        // The status text sets neither the charging nor the discharging bit here, not even for
        // "Empty"; only the mains bit remains.
        EXPECT_EQ(reader.set->status[0].PowerState, onLine);
    }
}

// Each pack reaches the critical bit by one way only. BAT0 has no capacity_level but holds 2 of 50
// Wh, which is 4 percent; BAT1 is at 40 percent, so its bit comes from the level "Critical".
TEST(LinuxBatteryDriver, CriticalBitFromLevelOrLowCharge) {
    ScratchTree tree;
    tree.write("BAT0/type", "Battery\n");
    tree.write("BAT0/status", "Discharging\n");
    tree.write("BAT0/energy_full", "50000000\n");
    tree.write("BAT0/energy_now", "2000000\n");
    tree.write("BAT0/power_now", "9000000\n");
    tree.write("BAT1/type", "Battery\n");
    tree.write("BAT1/status", "Charging\n");
    tree.write("BAT1/capacity_level", "Critical\n");
    tree.write("BAT1/energy_full", "50000000\n");
    tree.write("BAT1/energy_now", "20000000\n");
    ClassReader reader(tree.path());
    // Without a line-power supply, the charging pack says the machine is on mains.
    EXPECT_EQ(reader.set->status[0].PowerState, onLine | discharging | BATTERY_CRITICAL) << "4 %";
    EXPECT_EQ(reader.set->status[1].PowerState, onLine | charging | BATTERY_CRITICAL);
    EXPECT_EQ(reader.set->status[1].Rate, unknownRate) << "charging without power_now";
}

// The pack holds 50130 mWh against a full charge of 50000, which would be 100.26 percent. Raising
// the full capacity to the present charge keeps the percentage at 100, and the design capacity
// stays as the kernel gives it.
TEST(LinuxBatteryDriver, OverFullPackRaisesFullChargedCapacity) {
    ScratchTree tree;
    tree.write("BAT0/type", "Battery\n");
    tree.write("BAT0/status", "Full\n");
    tree.write("BAT0/energy_full", "50000000\n");
    tree.write("BAT0/energy_full_design", "48000000\n");
    tree.write("BAT0/energy_now", "50130000\n");
    ClassReader reader(tree.path());
    EXPECT_EQ(reader.set->info[0].FullChargedCapacity, 50130u);
    EXPECT_EQ(reader.set->info[0].DesignedCapacity, 48000u);
    EXPECT_FLOAT_EQ(reader.set->percent[0], 100.0f);
}

// The device set is a list made earlier, so a supply can be gone by the time it is opened.
// openDevice then returns null, and the caller has to expect that even for a path it has just been
// given.
TEST(LinuxBatteryDriver, SupplyThatVanishesBetweenEnumerationAndOpen) {
    ScratchTree tree;
    tree.copyFrom(ownFixture("two-batteries-discharging"));
    LinuxBatteryDriver driver(tree.path());
    std::unique_ptr<BatteryDeviceSet> devices = driver.createDeviceSet(noWindow);
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->enumerateInterface(0), BatteryDeviceSet::Enumeration::Found);
    ASSERT_EQ(devices->enumerateInterface(1), BatteryDeviceSet::Enumeration::Found);
    // The end of the list has its own result, so a caller counts up from 0 until it gets
    // NoMoreItems.
    EXPECT_EQ(devices->enumerateInterface(2), BatteryDeviceSet::Enumeration::NoMoreItems);
    char path[512];
    ASSERT_TRUE(devices->devicePath(0, path));
    tree.remove("BAT0");
    EXPECT_EQ(driver.openDevice(path), nullptr);
    // Asked for after BAT0 has gone: the indexes do not shift, and 1 still names BAT1, which opens
    // as before.
    ASSERT_TRUE(devices->devicePath(1, path));
    EXPECT_NE(driver.openDevice(path), nullptr);
}

// The same slot set is queried twice, so what the first query left in slot 1 must be cleared when
// only one pack remains.
TEST(LinuxBatteryDriver, BatteryGoneBeforeTheNextQueryLeavesNoTrace) {
    ScratchTree tree;
    tree.copyFrom(ownFixture("two-batteries-discharging"));
    ClassReader reader(tree.path());
    ASSERT_EQ(reader.set->batteryCount, 2);
    tree.remove("BAT0");
    reader.set->query();
    EXPECT_EQ(reader.set->batteryCount, 1);
    EXPECT_EQ(narrow(reader.set->deviceName[0]), "45N1041") << "BAT1 moves up to slot 0";
    EXPECT_EQ(reader.set->deviceNameValid[1], 0);
}

// A tag stands for the pack that was in the device when queryTag was called. Requests carry it
// along, and one with another tag must fail instead of answering for a different pack.
TEST(LinuxBatteryDriver, RequestsForAnotherTagFail) {
    LinuxBatteryDriver driver(ownFixture("two-batteries-discharging"));
    std::unique_ptr<BatteryDevice> device =
        driver.openDevice((ownFixture("two-batteries-discharging") + "/BAT0").c_str());
    ASSERT_TRUE(device);
    std::uint32_t tag = 0;
    ASSERT_TRUE(device->queryTag(100, tag));
    // A valid tag is never 0 here, which leaves 0 free to mean that there is no battery.
    EXPECT_NE(tag, 0u);
    BatteryStatus status{};
    EXPECT_FALSE(device->queryStatus(tag + 1, status));
    std::uint32_t value = 0;
    // The tag and the buffer size are not the trouble in this request: the driver has no answer
    // for this level, and says so by failing.
    EXPECT_FALSE(device->queryInformation(tag,
                                          BatteryInformationLevel::BatteryGranularityInformation,
                                          std::as_writable_bytes(std::span(&value, 1))));
    // The level is one the driver does answer, but the buffer has 4 bytes and a BatteryInformation
    // record needs more. The request is refused as a whole and not filled in part.
    EXPECT_FALSE(device->queryInformation(tag, BatteryInformationLevel::BatteryInformation,
                                          std::as_writable_bytes(std::span(&value, 1))))
        << "a buffer of the wrong size";
}

// Constructing the driver on a missing folder does not fail; the null device set is the first sign
// of it. An existing folder without batteries is a different case, a set with no items.
TEST(LinuxBatteryDriver, MissingClassFolderGivesNoDeviceSet) {
    LinuxBatteryDriver driver("/nonexistent/power_supply");
    EXPECT_EQ(driver.createDeviceSet(noWindow), nullptr);
}

}  // namespace
