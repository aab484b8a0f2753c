/*
 * Checks the Prometheus text that sharedStatusMetrics makes from a shared battery record: as a
 * whole, by single values and through promtool. The tests start from the record that twoBatteries
 * fills, change what their case needs and render it with a flag that says whether the monitor is
 * live. samplesOf and slot0Value then cut one metric family out of the text, so that a case
 * compares just what its change affects. The rule behind most cases is that an unknown value gives
 * no sample, not a zero, and that a family left without samples loses its HELP and TYPE lines too.
 */
#include "tools/quenvor-status/SharedStatusMetrics.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

namespace {

// The id must fit the slot's array. Zeroing the whole array first leaves zeros after the id, so a
// short id set over a longer one keeps no rest of it.
void setUniqueId(SharedStatusRecord& r, int slot, const std::u16string& id) {
    std::memset(r.uniqueId[slot], 0, sizeof r.uniqueId[slot]);
    std::copy(id.begin(), id.end(), r.uniqueId[slot]);
    // The flag counts apart from the text: with it cleared the label comes out empty, even if the
    // array still holds an id.
    r.uniqueIdValid[slot] = 1;
}

// A laptop with two packs discharging on battery, slots 0 and 1, bays 2 and 3 empty.
SharedStatusRecord twoBatteries() {
    // The braces zero the whole record, so the valid flags of slots 2 and 3 are 0 without being
    // set here.
    SharedStatusRecord r{};
    r.valid = 1;
    r.batteryCount = 2;
    r.deviceCount = 2;
    // The first field is ACLineStatus; its 0 means battery power and gives the sample
    // quenvor_ac_online 0.
    r.powerStatus = {0, 0, 58, 0, 11952, 0xFFFFFFFF};
    setUniqueId(r, 0, u"SMP5B10W139301234");
    setUniqueId(r, 1, u"LGC45N1");
    for (int i = 0; i < 2; ++i) {
        r.statusValid[i] = 1;
        r.infoValid[i] = 1;
        // Without BATTERY_CAPACITY_RELATIVE beside it, the capacities are in milliwatt-hours and
        // the rate in milliwatts, which the metrics divide by 1000.
        r.info[i].Capabilities = BATTERY_SYSTEM_BATTERY;
        // Copies the four letters without the literal's terminating zero.
        std::memcpy(r.info[i].Chemistry, "LION", 4);
    }
    // In order: state, capacity, voltage, rate. 26100 mWh becomes 26.1, 11832 mV becomes 11.832
    // and -10000 mW becomes -10; the sign of the rate tells discharge from charge.
    r.status[0] = {BATTERY_DISCHARGING, 26100, 11832, -10000};
    r.info[0].DesignedCapacity = 45000;
    r.info[0].FullChargedCapacity = 43200;
    r.info[0].CycleCount = 312;
    // 26100 / 43200 is 60.41667 percent. The record stores it as a float, so the expected text is
    // that float's own digits, 60.416668. The metrics print this field and do not work it out from
    // the capacities.
    r.percent[0] = 60.416668f;
    r.status[1] = {BATTERY_DISCHARGING, 12000, 12100, -5250};
    r.info[1].DesignedCapacity = 23200;
    // Equal to the design capacity, so this pack's wear ratio is exactly 1, while slot 0 has 43200
    // / 45000 = 0.96.
    r.info[1].FullChargedCapacity = 23200;
    r.info[1].CycleCount = 17;
    r.percent[1] = 51.724136f;
    return r;
}

// The family's sample lines, without its HELP and TYPE.
std::string samplesOf(const std::string& text, const std::string& family) {
    std::string samples;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // The + 1 keeps the newline, so the result can be compared with complete lines.
        const std::string line = text.substr(at, end - at + 1);
        // The name must start the line and be followed by a brace or a blank. That keeps out
        // families whose names merely begin the same, and the HELP and TYPE lines, which start
        // with a hash sign.
        if (line.rfind(family + "{", 0) == 0 || line.rfind(family + " ", 0) == 0) {
            samples += line;
        }
        // Relies on the text ending with a newline: after the last line this reaches text.size()
        // and the loop ends.
        at = end + 1;
    }
    return samples;
}

// The value of the family's sample for slot 0, or "" without one.
std::string slot0Value(const std::string& text, const std::string& family) {
    // The leading newline ties the match to the start of a line, which works because HELP and TYPE
    // lines stand before a family's first sample. The comma is there because the unique_id label
    // follows the slot.
    const std::string prefix = "\n" + family + "{slot=\"0\",";
    const std::size_t at = text.find(prefix);
    if (at == std::string::npos) {
        return "";
    }
    // The search starts one past the match, since the match itself begins with a newline.
    const std::size_t end = text.find('\n', at + 1);
    // The last blank before the line's end is the one in front of the value; searching forward
    // could stop at a blank inside the id. For a line ending in "} 26.1" the result is "26.1".
    const std::size_t space = text.rfind(' ', end);
    return text.substr(space + 1, end - space - 1);
}

// Comparing the whole text also fixes the order of the families, the order of the slots within a
// family and the closing EOF line. Slots 2 and 3 must add no line, and whole numbers print without
// a decimal point: 12000 mWh is 12, while -5250 mW is -5.25.
TEST(SharedStatusMetrics, TwoBatteriesDischarging) {
    const SharedStatusRecord r = twoBatteries();
    EXPECT_EQ(sharedStatusMetrics(&r, true),
              "# HELP quenvor_record_live 1 while a running monitor holds its shared record, 0 "
              "without one.\n"
              "# TYPE quenvor_record_live gauge\n"
              "quenvor_record_live 1\n"
              "# HELP quenvor_ac_online 1 on AC power, 0 on battery.\n"
              "# TYPE quenvor_ac_online gauge\n"
              "quenvor_ac_online 0\n"
              "# HELP quenvor_battery_remaining_watthours Energy left in the battery, in "
              "watt-hours.\n"
              "# TYPE quenvor_battery_remaining_watthours gauge\n"
              "quenvor_battery_remaining_watthours{slot=\"0\",unique_id=\"SMP5B10W139301234\"} "
              "26.1\n"
              "quenvor_battery_remaining_watthours{slot=\"1\",unique_id=\"LGC45N1\"} 12\n"
              "# HELP quenvor_battery_full_watthours Capacity of a full charge, in watt-hours.\n"
              "# TYPE quenvor_battery_full_watthours gauge\n"
              "quenvor_battery_full_watthours{slot=\"0\",unique_id=\"SMP5B10W139301234\"} 43.2\n"
              "quenvor_battery_full_watthours{slot=\"1\",unique_id=\"LGC45N1\"} 23.2\n"
              "# HELP quenvor_battery_design_watthours Capacity as designed, in watt-hours.\n"
              "# TYPE quenvor_battery_design_watthours gauge\n"
              "quenvor_battery_design_watthours{slot=\"0\",unique_id=\"SMP5B10W139301234\"} 45\n"
              "quenvor_battery_design_watthours{slot=\"1\",unique_id=\"LGC45N1\"} 23.2\n"
              "# HELP quenvor_battery_rate_watts Charge (positive) or discharge (negative) rate, "
              "in watts.\n"
              "# TYPE quenvor_battery_rate_watts gauge\n"
              "quenvor_battery_rate_watts{slot=\"0\",unique_id=\"SMP5B10W139301234\"} -10\n"
              "quenvor_battery_rate_watts{slot=\"1\",unique_id=\"LGC45N1\"} -5.25\n"
              "# HELP quenvor_battery_voltage_volts Present voltage of the battery, in volts.\n"
              "# TYPE quenvor_battery_voltage_volts gauge\n"
              "quenvor_battery_voltage_volts{slot=\"0\",unique_id=\"SMP5B10W139301234\"} 11.832\n"
              "quenvor_battery_voltage_volts{slot=\"1\",unique_id=\"LGC45N1\"} 12.1\n"
              "# HELP quenvor_battery_percent Charge of the battery, in percent of a full "
              "charge.\n"
              "# TYPE quenvor_battery_percent gauge\n"
              "quenvor_battery_percent{slot=\"0\",unique_id=\"SMP5B10W139301234\"} 60.416668\n"
              "quenvor_battery_percent{slot=\"1\",unique_id=\"LGC45N1\"} 51.724136\n"
              "# HELP quenvor_battery_cycles Charge cycles the battery has counted.\n"
              "# TYPE quenvor_battery_cycles gauge\n"
              "quenvor_battery_cycles{slot=\"0\",unique_id=\"SMP5B10W139301234\"} 312\n"
              "quenvor_battery_cycles{slot=\"1\",unique_id=\"LGC45N1\"} 17\n"
              "# HELP quenvor_battery_wear_ratio Capacity of a full charge over the design "
              "capacity: 1 as new, less with wear.\n"
              "# TYPE quenvor_battery_wear_ratio gauge\n"
              "quenvor_battery_wear_ratio{slot=\"0\",unique_id=\"SMP5B10W139301234\"} 0.96\n"
              "quenvor_battery_wear_ratio{slot=\"1\",unique_id=\"LGC45N1\"} 1\n"
              "# EOF\n");
}

// A case changes slot 0 and looks at one family. Several cases repeat a change to look at another
// family, because one missing input can silence some values and leave others.
TEST(SharedStatusMetrics, UnknownValuesHaveNoSample) {
    struct Case {
        const char* situation;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*change)(SharedStatusRecord&);
        const char* family;
        const char* value;  // slot 0's value of the family afterwards, "" for none
    };
    // Zero has no single meaning. A remaining capacity of 0 is an empty battery and is reported as
    // 0, but a cycle count or design capacity of 0 counts as unknown, and the design capacity is
    // also the divisor of the wear ratio. Voltage is in millivolts whatever the capability bits
    // say, so it survives a failed information request, while the watt-hours do not.
    const Case cases[] = {
        {"status request failed", [](SharedStatusRecord& r) { r.statusValid[0] = 0; },
         "quenvor_battery_voltage_volts", ""},
        {"status request failed", [](SharedStatusRecord& r) { r.statusValid[0] = 0; },
         "quenvor_battery_percent", ""},
        {"remaining capacity unknown",
         [](SharedStatusRecord& r) { r.status[0].Capacity = BATTERY_UNKNOWN_CAPACITY; },
         "quenvor_battery_remaining_watthours", ""},
        {"an empty battery", [](SharedStatusRecord& r) { r.status[0].Capacity = 0; },
         "quenvor_battery_remaining_watthours", "0"},
        {"voltage unknown",
         [](SharedStatusRecord& r) { r.status[0].Voltage = BATTERY_UNKNOWN_VOLTAGE; },
         "quenvor_battery_voltage_volts", ""},
        {"rate unknown", [](SharedStatusRecord& r) { r.status[0].Rate = BATTERY_UNKNOWN_RATE; },
         "quenvor_battery_rate_watts", ""},
        {"charging", [](SharedStatusRecord& r) { r.status[0].Rate = 23456; },
         "quenvor_battery_rate_watts", "23.456"},
        {"no cycle count", [](SharedStatusRecord& r) { r.info[0].CycleCount = 0; },
         "quenvor_battery_cycles", ""},
        {"no design capacity", [](SharedStatusRecord& r) { r.info[0].DesignedCapacity = 0; },
         "quenvor_battery_wear_ratio", ""},
        {"no design capacity", [](SharedStatusRecord& r) { r.info[0].DesignedCapacity = 0; },
         "quenvor_battery_design_watthours", ""},
        {"full capacity unknown",
         [](SharedStatusRecord& r) { r.info[0].FullChargedCapacity = BATTERY_UNKNOWN_CAPACITY; },
         "quenvor_battery_wear_ratio", ""},
        {"percent not a number",
         [](SharedStatusRecord& r) { r.percent[0] = std::numeric_limits<float>::quiet_NaN(); },
         "quenvor_battery_percent", ""},
        {"percent infinite",
         [](SharedStatusRecord& r) { r.percent[0] = std::numeric_limits<float>::infinity(); },
         "quenvor_battery_percent", ""},
        // Without the information the units of the capacities are not known.
        {"information request failed", [](SharedStatusRecord& r) { r.infoValid[0] = 0; },
         "quenvor_battery_remaining_watthours", ""},
        {"information request failed", [](SharedStatusRecord& r) { r.infoValid[0] = 0; },
         "quenvor_battery_voltage_volts", "11.832"},
        // Relative units (percent-only supplies): no watt-hours, no watts, still percent.
        {"relative capacities",
         [](SharedStatusRecord& r) { r.info[0].Capabilities |= BATTERY_CAPACITY_RELATIVE; },
         "quenvor_battery_full_watthours", ""},
        {"relative capacities",
         [](SharedStatusRecord& r) { r.info[0].Capabilities |= BATTERY_CAPACITY_RELATIVE; },
         "quenvor_battery_rate_watts", ""},
        {"relative capacities",
         [](SharedStatusRecord& r) { r.info[0].Capabilities |= BATTERY_CAPACITY_RELATIVE; },
         "quenvor_battery_wear_ratio", ""},
        {"relative capacities",
         [](SharedStatusRecord& r) { r.info[0].Capabilities |= BATTERY_CAPACITY_RELATIVE; },
         "quenvor_battery_percent", "60.416668"},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so that the changes do not add up.
        SharedStatusRecord r = twoBatteries();
        c.change(r);
        const std::string text = sharedStatusMetrics(&r, true);
        // An empty result means that the sample is missing, which differs from a sample of "0".
        EXPECT_EQ(slot0Value(text, c.family), c.value) << c.situation << ", " << c.family;
        // The other battery keeps its samples.
        EXPECT_NE(text.find(std::string(c.family) + "{slot=\"1\","), std::string::npos)
            << c.situation << ", " << c.family;
    }
}

TEST(SharedStatusMetrics, AFamilyWithoutSamplesIsLeftOut) {
    SharedStatusRecord r = twoBatteries();
    // Both slots have to lose their count for the family to go; with one left, its line and the
    // HELP and TYPE would stay.
    r.info[0].CycleCount = 0;
    r.info[1].CycleCount = 0;
    r.powerStatus.ACLineStatus = 255;  // unknown
    const std::string text = sharedStatusMetrics(&r, true);
    // Searching for the bare name catches a leftover HELP or TYPE line as well as a sample.
    EXPECT_EQ(text.find("quenvor_battery_cycles"), std::string::npos) << text;
    EXPECT_EQ(text.find("quenvor_ac_online"), std::string::npos) << text;
    // The same record with a known line status brings the family back, so its absence above came
    // from the 255 alone.
    r.powerStatus.ACLineStatus = 1;
    EXPECT_EQ(samplesOf(sharedStatusMetrics(&r, true), "quenvor_ac_online"),
              "quenvor_ac_online 1\n");
}

TEST(SharedStatusMetrics, NoRecordOrNoSampleGivesTheLiveGaugeOnly) {
    const std::string onlyLive =
        "# HELP quenvor_record_live 1 while a running monitor holds its shared record, 0 "
        "without one.\n"
        "# TYPE quenvor_record_live gauge\n";
    // Without a record the flag does not count: the gauge is 0 although true is passed.
    EXPECT_EQ(sharedStatusMetrics(nullptr, true), onlyLive + "quenvor_record_live 0\n# EOF\n");
    SharedStatusRecord r = twoBatteries();
    // The batteries are still filled in, yet valid = 0 holds back their values and the AC state.
    // The live gauge follows the flag and stays 1.
    r.valid = 0;
    EXPECT_EQ(sharedStatusMetrics(&r, true), onlyLive + "quenvor_record_live 1\n# EOF\n");
}

// A record that an ended monitor left keeps its values, marked as not live.
TEST(SharedStatusMetrics, AStaleRecordIsNotLive) {
    const SharedStatusRecord r = twoBatteries();
    // The record is the same as in the full comparison; just the flag differs.
    const std::string text = sharedStatusMetrics(&r, false);
    EXPECT_EQ(samplesOf(text, "quenvor_record_live"), "quenvor_record_live 0\n");
    EXPECT_NE(samplesOf(text, "quenvor_battery_percent"), "");
}

TEST(SharedStatusMetrics, UniqueIdLabelsAreEscaped) {
    SharedStatusRecord r = twoBatteries();
    // The quote, the backslash and the newline must be escaped, while the blank passes as it is.
    // The last two characters leave UTF-16 for UTF-8: U+00E9 becomes the bytes C3 A9 and U+6C34
    // becomes E6 B0 B4.
    setUniqueId(r, 0, u"a\"b\\c\nd \u00e9\u6c34");
    // The array still holds LGC45N1, but the label must be empty. It is not dropped, so both
    // samples carry the same label names.
    r.uniqueIdValid[1] = 0;
    // Taking the samples line by line works here because the newline in the id is escaped; a raw
    // one would split the sample in two.
    const std::string samples = samplesOf(sharedStatusMetrics(&r, true), "quenvor_battery_percent");
    EXPECT_EQ(
        samples,
        "quenvor_battery_percent{slot=\"0\",unique_id=\"a\\\"b\\\\c\\nd \xc3\xa9\xe6\xb0\xb4\"} "
        "60.416668\n"
        "quenvor_battery_percent{slot=\"1\",unique_id=\"\"} 51.724136\n");
}

// Prometheus' own checker reads the output as node_exporter's textfile collector would.
TEST(SharedStatusMetrics, PromtoolChecksTheOutput) {
    const std::string promtool = QUENVOR_PROMTOOL;
    // An empty path or a file that cannot be executed skips the test, so a machine without the
    // tool does not fail.
    if (promtool.empty() || ::access(promtool.c_str(), X_OK) != 0) {
        GTEST_SKIP() << "no promtool (scripts/install-deps.sh takes it from Debian's prometheus)";
    }
    // Mixes the odd cases so that families lose different slots: slot 1 has no watt-hours or
    // watts, slot 0 has no percent, and the AC family is gone.
    SharedStatusRecord odd = twoBatteries();
    setUniqueId(odd, 0, u"a\"b\\c\nd \u00e9");
    odd.info[1].Capabilities |= BATTERY_CAPACITY_RELATIVE;
    odd.percent[0] = std::numeric_limits<float>::quiet_NaN();
    odd.powerStatus.ACLineStatus = 255;
    SharedStatusRecord noSample = twoBatteries();
    noSample.valid = 0;
    const SharedStatusRecord full = twoBatteries();
    const struct {
        const char* name;
        std::string text;
    } outputs[] = {
        {"two batteries", sharedStatusMetrics(&full, true)},
        {"a stale record", sharedStatusMetrics(&full, false)},
        {"odd values", sharedStatusMetrics(&odd, true)},
        {"no sample yet", sharedStatusMetrics(&noSample, true)},
        {"no record", sharedStatusMetrics(nullptr, false)},
    };
    // mkdtemp writes the folder's real name over the X letters, so this has to be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/quenvor-metrics-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/quenvor.prom";
    for (const auto& output : outputs) {
        // The unnamed stream is closed at the end of this statement, so the bytes are in the file
        // before promtool reads it.
        std::ofstream(file, std::ios::binary) << output.text;
        // The error stream is joined after the output was redirected, so both end up in the
        // report.
        const std::string command =
            promtool + " check metrics < " + file + " > " + folder + "/report 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream reportFile(std::string(folder) + "/report");
        const std::string report((std::istreambuf_iterator<char>(reportFile)),
                                 std::istreambuf_iterator<char>());
        // The exit status has a meaning only if the command ended normally, hence WIFEXITED first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output.name << ":\n"
                                                                   << report << "\n"
                                                                   << output.text;
        // Stricter than the exit status: even a remark that promtool prints without failing breaks
        // the test.
        EXPECT_EQ(report, "") << output.name;
    }
    // rmdir removes empty folders only, so both files go first.
    std::remove(file.c_str());
    std::remove((std::string(folder) + "/report").c_str());
    ::rmdir(folder);
}

}  // namespace
