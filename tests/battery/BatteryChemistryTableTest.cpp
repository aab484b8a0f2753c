/*
 * Checks the lookup from a four-byte chemistry code to a display name, one table row at a time.
 * Matching is exact: letter case and a zero fourth byte both count, and a code without a match
 * gives null.
 */
#include "battery/BatteryChemistryTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BatteryChemistryTable, LooksUpFourByteCodes) {
    struct Case {
        // Four raw bytes with no terminator, so this must not be read as a C string.
        const char bytes[4];
        const char* name;  // null: no name
    };
    const Case cases[] = {
        {{'L', 'I', 'O', 'N'}, "Lithium Ion"},
        {{'L', 'i', '-', 'I'}, "Lithium Ion"},
        {{'P', 'b', 'A', 'c'}, "Lead Acid"},
        {{'N', 'i', 'C', 'd'}, "Nickel Cadmium"},
        {{'N', 'i', 'M', 'H'}, "Nickel Metal Hydride"},
        {{'N', 'i', 'Z', 'n'}, "Nickel Zinc"},
        {{'R', 'A', 'M', '\0'}, "Alkaline-Manganese"},
        {{'R', 'A', 'M', 'x'}, nullptr},
        {{'l', 'i', 'o', 'n'}, nullptr},
        {{'N', 'I', 'M', 'H'}, nullptr},
        {{'\0', '\0', '\0', '\0'}, nullptr},
        {{'L', 'I', '\0', 'N'}, nullptr},
    };
    for (const Case& c : cases) {
        std::uint8_t chemistry[4];
        std::memcpy(chemistry, c.bytes, 4);
        const char* name = BatteryChemistryTable::lookup(chemistry);
        // The explicit length keeps zero bytes in the trace.
        SCOPED_TRACE(std::string(c.bytes, 4));
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr);
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.name);
        }
    }
}

}  // namespace
