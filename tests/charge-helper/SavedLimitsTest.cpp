// The saved-limits file's text, beyond what the bus test writes and reads: IDs holding
// any byte survive a write and a read, and broken lines are skipped, never fatal.

#include <gtest/gtest.h>

#include "tools/quenvor-charge-helper/SavedLimits.h"

namespace {

TEST(SavedLimits, an_id_with_every_control_character_and_backslash_reads_back_as_written) {
    std::string every;
    for (int c = 1; c < 128; ++c) {
        every += static_cast<char>(c);
    }
    std::vector<SavedLimit> limits = {{{every, "model\nwith a newline", "\\x41\\"}, {40, 80}},
                                      {{"", "", "supply:BAT1"}, {0, 60}}};
    std::string text = formatSavedLimits(limits);
    // One record a line whatever the IDs hold: the comment and the two limits.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    SavedLimitsText parsed = parseSavedLimits(text);
    EXPECT_EQ(parsed.limits, limits);
    EXPECT_TRUE(parsed.skipped.empty());
}

TEST(SavedLimits, broken_lines_are_skipped_with_their_numbers_and_the_rest_is_read) {
    struct Case {
        const char* line;
        bool read;
    };
    const Case cases[] = {
        {"limit\tA\tB\tC\t40\t80", true},
        {"limit\tA\tB\tC\t80\t80", false},      // start not below the end
        {"limit\tA\tB\tC\t0\t101", false},      // end above 100
        {"limit\tA\tB\tC\t-1\t80", false},      // not a number
        {"limit\tA\tB\tC\t40\t80\tx", false},   // a field too many
        {"limit\tA\tB\t40\t80", false},         // a field too few
        {"limit\tA\\q\tB\tC\t40\t80", false},   // an escape that is none
        {"limit\tA\\x4\tB\tC\t40\t80", false},  // half a byte
        {"limit\tA\\\tB\tC\t40\t80", false},    // a backslash at the end of a field
        {"limit2\tA\tB\tC\t40\t80", false},     // another version's record
        {"limit\tA\tB\tC\t40\t80\r", false},    // a line end of another system
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.line);
        SavedLimitsText parsed = parseSavedLimits(std::string("# saved\n\n") + one.line);
        EXPECT_EQ(parsed.limits.size(), one.read ? 1U : 0U);
        EXPECT_EQ(parsed.skipped.size(), one.read ? 0U : 1U);
        if (!one.read) {
            EXPECT_EQ(parsed.skipped[0], "line 3 is not a saved limit; it is skipped");
        }
    }
}

TEST(SavedLimits, a_later_line_of_the_same_battery_replaces_the_earlier) {
    SavedLimitsText parsed = parseSavedLimits(
        "limit\tA\tB\tC\t40\t80\nlimit\tA\tB\tD\t10\t20\nlimit\tA\tB\tC\t50\t90\n");
    std::vector<SavedLimit> expected = {{{"A", "B", "C"}, {50, 90}}, {{"A", "B", "D"}, {10, 20}}};
    EXPECT_EQ(parsed.limits, expected);
}

}  // namespace
