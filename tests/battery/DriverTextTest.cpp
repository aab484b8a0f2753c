/*
 * Checks driverTextToUtf8, which converts a fixed-size UTF-16 field into a limited number of
 * bytes. A helper builds the field and verifies the terminator for every case.
 */
#include "battery/DriverText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string convert(std::u16string_view text, std::size_t bytes) {
    // Zero-filled, so a shorter text is terminated while one of 256 units fills the field without
    // a terminator.
    char16_t units[batteryTextUnits] = {};
    text.copy(units, std::min<std::size_t>(text.size(), batteryTextUnits));
    // The filler differs from zero, so a missing terminator is noticed.
    std::string out(bytes, '#');
    const std::size_t used = driverTextToUtf8(units, out.data(), bytes);
    EXPECT_EQ(out[used], '\0');
    return out.substr(0, used);
}

TEST(DriverText, ConvertsAndCutsOnCharacterBoundaries) {
    const std::u16string battery = u"\U0001F50B";  // a surrogate pair, 4 bytes of UTF-8
    const struct {
        std::u16string text;
        // Includes the terminator: 6 bytes cannot hold AB plus a four-byte character, 7 can.
        std::size_t bytes;
        std::string expected;
    } cases[] = {
        {u"SMP", 50, "SMP"},
        {u"Caf\u00E9", 50, "Caf\xC3\xA9"},
        {u"Caf\u00E9", 5, "Caf"},  // no room for both bytes of é
        {std::u16string(60, u'A'), 50, std::string(49, 'A')},
        {u"AB" + battery, 6, "AB"},
        {u"AB" + battery, 7, "AB\xF0\x9F\x94\x8B"},
        {u"A\xD800"
         u"B",
         50, "A?B"},  // an unpaired surrogate
        {u"", 50, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convert(c.text, c.bytes), c.expected);
    }
}

TEST(DriverText, FullFieldWithoutTerminatorStopsAt256Units) {
    EXPECT_EQ(convert(std::u16string(256, u'x'), 1025), std::string(256, 'x'));
}

}  // namespace
