/*
 * Checks what LinuxPowerInformation reports for whole trees of sys and proc files, from ready-made
 * machines down to single damaged attributes. The helper readTree runs the three reads on one root
 * and gathers the results, and expectCaps compares the capability flags field by field. The tests
 * that alter files first copy a fixture into a ScratchTree, make one change there and read the
 * copy, so the fixtures stay as they are. Most expectations are therefore the laptop's values with
 * only the affected fields different. The test of a failed read calls the class directly, because
 * readTree starts from a zeroed record and would hide a change to it.
 */
#include "platform/linux/LinuxPowerInformation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "support/FixtureTree.h"

namespace {

std::string fixture(const std::string& name) {
    return std::string(QUENVOR_SYSTEM_POWER_FIXTURES) + "/" + name;
}

// The return value of the processor read is kept beside the record, since zeroes alone do not tell
// that the read failed.
struct Reading {
    bool processorRead;
    ProcessorPowerInformation processor;
    SystemPowerCapabilities caps;
};

Reading readTree(const std::string& root) {
    LinuxPowerInformation power(root + "/sys", root + "/proc");
    // Zeroed first because a failed processor read leaves its record untouched: the {0, 0}
    // expected for "no-such-machine" comes from here.
    Reading reading{};
    reading.processorRead = power.readProcessorInformation(reading.processor);
    // This read succeeds even for a root that does not exist; what cannot be found is reported as
    // 0, not as a failure.
    EXPECT_TRUE(power.readPowerCapabilities(reading.caps));
    SystemPowerPolicy policy{};
    EXPECT_FALSE(power.readPowerPolicy(policy)) << "Linux has no power policy";
    EXPECT_EQ(policy.FanThrottleTolerance, 0);
    return reading;
}

// The label names the tree or the change in each message, as many cases share these lines. EXPECT
// rather than ASSERT lets one run show every field that differs.
void expectCaps(const SystemPowerCapabilities& caps, const SystemPowerCapabilities& expected,
                const std::string& what) {
    EXPECT_EQ(caps.UpsPresent, expected.UpsPresent) << what;
    EXPECT_EQ(caps.ThermalControl, expected.ThermalControl) << what;
    EXPECT_EQ(caps.ProcessorThrottle, expected.ProcessorThrottle) << what;
    EXPECT_EQ(caps.ProcessorMinThrottle, expected.ProcessorMinThrottle) << what;
    EXPECT_EQ(caps.ProcessorMaxThrottle, expected.ProcessorMaxThrottle) << what;
    EXPECT_EQ(caps.VideoDimPresent, expected.VideoDimPresent) << what;
    EXPECT_EQ(caps.ApmPresent, expected.ApmPresent) << what;
    EXPECT_EQ(caps.DiskSpinDown, expected.DiskSpinDown) << what;
}

// The laptop: 4.7 GHz at most, 1.23 GHz now, throttled between 9 % (400 MHz) and 75 %
// (3.525 GHz), two zones, a backlight, a spinning disk beside its SSD and optical drive.
constexpr ProcessorPowerInformation laptopProcessor{4700, 1234};
// In the order of expectCaps: no UPS, thermal control, throttling, 9 %, 75 %, dimming, no APM,
// disk spin-down. 400 of 4700 MHz is 8.5 %, reported as 9, and 3525 of 4700 is exactly 75.
constexpr SystemPowerCapabilities laptopCaps{0, 1, 1, 9, 75, 1, 0, 1};

TEST(LinuxPowerInformation, FixtureMachines) {
    const struct {
        const char* name;
        bool processorRead;
        ProcessorPowerInformation processor;
        SystemPowerCapabilities caps;
    } cases[] = {
        {"laptop", true, laptopProcessor, laptopCaps},
        // No cpufreq: the clock of /proc/cpuinfo, but no highest one; a loop device that
        // claims to spin is no disk.
        {"vm", true, {0, 2445}, {0, 0, 0, 0, 0, 0, 0, 0}},
        // No current or allowed frequency in cpufreq: /proc/cpuinfo's, and 100 %.
        {"desktop-on-ups", true, {3600, 3599}, {1, 1, 1, 22, 100, 0, 0, 0}},
        {"no-such-machine", false, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Reading reading = readTree(fixture(c.name));
        EXPECT_EQ(reading.processorRead, c.processorRead) << c.name;
        EXPECT_EQ(reading.processor.MaxMhz, c.processor.MaxMhz) << c.name;
        EXPECT_EQ(reading.processor.CurrentMhz, c.processor.CurrentMhz) << c.name;
        expectCaps(reading.caps, c.caps, c.name);
    }
}

// Starts from 77 and 88 because zeroes could not show whether the failed read had cleared the
// record.
TEST(LinuxPowerInformation, FailedReadLeavesTheRecordAsItWas) {
    LinuxPowerInformation power("/nonexistent/sys", "/nonexistent/proc");
    ProcessorPowerInformation processor{77, 88};
    EXPECT_FALSE(power.readProcessorInformation(processor));
    EXPECT_EQ(processor.MaxMhz, 77u);
    EXPECT_EQ(processor.CurrentMhz, 88u);
}

// Relative to the root of a tree, without a leading slash, because the root is put in front of it.
const std::string cpufreq = "sys/devices/system/cpu/cpu0/cpufreq/";

// Ways for one attribute file to be unreadable as a number.
const struct Fault {
    const char* what;
    // Takes the tree to damage and the path of the file inside it, so that one fault can be
    // applied to each file of the table below.
    std::function<void(const ScratchTree&, const std::string&)> apply;
} faults[] = {
    {"missing", [](const ScratchTree& t, const std::string& p) { t.remove(p); }},
    {"empty", [](const ScratchTree& t, const std::string& p) { t.write(p, ""); }},
    {"not a number", [](const ScratchTree& t, const std::string& p) { t.write(p, "fast\n"); }},
    {"with a unit", [](const ScratchTree& t, const std::string& p) { t.write(p, "4700 kHz\n"); }},
    {"negative", [](const ScratchTree& t, const std::string& p) { t.write(p, "-4700000\n"); }},
    {"beyond 32 bits",
     [](const ScratchTree& t, const std::string& p) { t.write(p, "4294967296\n"); }},
    {"longer than a page",
     [](const ScratchTree& t, const std::string& p) { t.write(p, std::string(5000, '7')); }},
    {"a FIFO",
     [](const ScratchTree& t, const std::string& p) {
         // The regular file has to go first, since mkfifo fails on a name that exists. The ASSERT
         // leaves only this lambda, not the test that calls it.
         t.remove(p);
         ASSERT_EQ(::mkfifo((t.path() + "/" + p).c_str(), 0600), 0);  // nobody writes to it
     }},
    {"a folder",
     [](const ScratchTree& t, const std::string& p) {
         // The name must be free before it can become a folder, which it does as the parent of the
         // file written inside it.
         t.remove(p);
         t.write(p + "/inside", "1\n");
     }},
};

// Each fault on one file of the laptop changes only the values that file gives.
TEST(LinuxPowerInformation, UnreadableFileZeroesOnlyItsValue) {
    const struct {
        std::string file;
        ProcessorPowerInformation processor;
        // The highest frequency is the divisor of both percentages, so losing it zeroes them and
        // the throttle flag. Losing the lowest one clears the flag and the minimum but keeps 75,
        // and losing the allowed one gives 100, meaning no limit, instead of 0.
        SystemPowerCapabilities caps;
    } cases[] = {
        {cpufreq + "cpuinfo_max_freq", {0, 1234}, {0, 1, 0, 0, 0, 1, 0, 1}},
        {cpufreq + "cpuinfo_min_freq", laptopProcessor, {0, 1, 0, 0, 75, 1, 0, 1}},
        {cpufreq + "scaling_cur_freq", {4700, 2100}, laptopCaps},  // /proc/cpuinfo's instead
        {cpufreq + "scaling_max_freq", laptopProcessor, {0, 1, 1, 9, 100, 1, 0, 1}},
        {"sys/block/sda/queue/rotational", laptopProcessor, {0, 1, 1, 9, 75, 1, 0, 0}},
        {"sys/block/sda/removable", laptopProcessor, {0, 1, 1, 9, 75, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        for (const Fault& fault : faults) {
            // A fresh copy for each pair of file and fault, 54 in all, so that no damage carries
            // over into the next reading.
            ScratchTree tree;
            tree.copyFrom(fixture("laptop"));
            fault.apply(tree, c.file);
            const std::string what = c.file + " " + fault.what;
            const Reading reading = readTree(tree.path());
            EXPECT_EQ(reading.processor.MaxMhz, c.processor.MaxMhz) << what;
            EXPECT_EQ(reading.processor.CurrentMhz, c.processor.CurrentMhz) << what;
            expectCaps(reading.caps, c.caps, what);
        }
    }
}

// Presence is told by folders: a zone or backlight that is a file, a FIFO or missing does
// not count, nor a disk without a device behind it, nor a class folder that is a file.
TEST(LinuxPowerInformation, PresenceNeedsFolders) {
    // The last rows concern percentages. A lowest frequency equal to the highest is 100 %, which
    // leaves no range and clears the throttle flag although the allowed maximum stays at 75. An
    // allowed 9400000 over 4700000 would be 200 % and is capped at 100. A highest frequency of 0
    // counts as unreadable, so nothing is divided by it.
    const struct {
        const char* what;
        std::function<void(const ScratchTree&)> change;
        SystemPowerCapabilities caps;
    } cases[] = {
        {"zones are files",
         [](const ScratchTree& t) {
             // Both zones are replaced, so that no zone folder is left to count. Each is removed
             // before the write because a file cannot take the name of an existing folder.
             for (const char* zone : {"thermal_zone0", "thermal_zone1"}) {
                 t.remove(std::string("sys/class/thermal/") + zone);
                 t.write(std::string("sys/class/thermal/") + zone, "");
             }
         },
         {0, 0, 1, 9, 75, 1, 0, 1}},
        {"thermal class is a FIFO",
         [](const ScratchTree& t) {
             // Opening a FIFO that has no writer can block, so this row also shows that looking
             // for zones does not wait on the class folder.
             t.remove("sys/class/thermal");
             ASSERT_EQ(::mkfifo((t.path() + "/sys/class/thermal").c_str(), 0600), 0);
         },
         {0, 0, 1, 9, 75, 1, 0, 1}},
        {"backlight class is a file",
         [](const ScratchTree& t) {
             t.remove("sys/class/backlight");
             t.write("sys/class/backlight", "intel_backlight\n");
         },
         {0, 1, 1, 9, 75, 0, 0, 1}},
        {"backlight without devices",
         [](const ScratchTree& t) {
             // The class folder itself stays, with a plain file in it, so its mere existence must
             // not count as a backlight.
             t.remove("sys/class/backlight/intel_backlight");
             t.write("sys/class/backlight/README", "");
         },
         {0, 1, 1, 9, 75, 0, 0, 1}},
        {"spinning disk without a device",
         [](const ScratchTree& t) { t.remove("sys/block/sda/device"); },
         {0, 1, 1, 9, 75, 1, 0, 0}},
        {"no block folder",
         [](const ScratchTree& t) { t.remove("sys/block"); },
         {0, 1, 1, 9, 75, 1, 0, 0}},
        {"a UPS among the supplies",
         [](const ScratchTree& t) { t.write("sys/class/power_supply/ups0/type", "UPS\n"); },
         {1, 1, 1, 9, 75, 1, 0, 1}},
        {"a supply type that only begins like UPS",
         [](const ScratchTree& t) { t.write("sys/class/power_supply/ups0/type", "UPSx\n"); },
         laptopCaps},
        {"APM",
         [](const ScratchTree& t) { t.write("proc/apm", "1.16 1.2 0x03 0x01 0xff\n"); },
         {0, 1, 1, 9, 75, 1, 1, 1}},
        {"throttling range of one frequency",
         [](const ScratchTree& t) { t.write(cpufreq + "cpuinfo_min_freq", "4700000\n"); },
         {0, 1, 0, 100, 75, 1, 0, 1}},
        {"allowed above the highest frequency",
         [](const ScratchTree& t) { t.write(cpufreq + "scaling_max_freq", "9400000\n"); },
         {0, 1, 1, 9, 100, 1, 0, 1}},
        {"a highest frequency of 0",
         [](const ScratchTree& t) { t.write(cpufreq + "cpuinfo_max_freq", "0\n"); },
         {0, 1, 0, 0, 0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        ScratchTree tree;
        tree.copyFrom(fixture("laptop"));
        c.change(tree);
        // Only the capabilities are compared, although some changes here also alter the
        // processor's clocks.
        expectCaps(readTree(tree.path()).caps, c.caps, c.what);
    }
}

// The copied "vm" tree has no cpufreq, which leaves /proc/cpuinfo as the only source of a clock.
// Fractions are cut off, not rounded: 1800.5 gives 1800. A first "cpu MHz" line that is malformed,
// negative or too large gives 0, and later lines are not tried. In the last row the number itself
// runs past the 64 KiB limit, and the part that was read is not taken for the whole.
TEST(LinuxPowerInformation, CurrentClockFromProcCpuinfo) {
    const struct {
        std::string cpuinfo;
        std::uint32_t mhz;
    } cases[] = {
        {"processor\t: 0\ncpu MHz\t\t: 2445.406\n\nprocessor\t: 1\ncpu MHz\t\t: 800.000\n", 2445},
        {"cpu MHz : 3000\n", 3000},
        {"cpu MHz dynamic\t: 1200.0\ncpu MHz\t: 1800.5\n", 1800},  // another key first
        {"cpu MHz\t\t: unknown\ncpu MHz\t\t: 900.0\n", 0},         // the first line counts
        {"cpu MHz\t\t: 2445.406 GHz\n", 0},
        {"cpu MHz\t\t: -2445.406\n", 0},
        {"cpu MHz\t\t: 99999999999.0\n", 0},
        {"processor\t: 0\n", 0},
        {"", 0},
        // The first processor's line lies beyond the 64 KiB that are read.
        {std::string(70000, 'x') + "\ncpu MHz\t\t: 2445.406\n", 0},
        {"cpu MHz\t\t: 2445.406" + std::string(70000, '0'), 0},
    };
    for (const auto& c : cases) {
        ScratchTree tree;
        tree.copyFrom(fixture("vm"));
        tree.write("proc/cpuinfo", c.cpuinfo);
        const Reading reading = readTree(tree.path());
        // Cut to 60 characters, or the rows of 70000 would flood the failure message.
        EXPECT_EQ(reading.processor.CurrentMhz, c.mhz) << c.cpuinfo.substr(0, 60);
        // This machine has no highest frequency either, so the current clock alone decides whether
        // the read succeeds.
        EXPECT_EQ(reading.processorRead, c.mhz != 0);
    }
}

}  // namespace
