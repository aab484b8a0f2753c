/*
 * Checks the conversion of raw supply strings to UTF-16 text in a record of fixed size. Each test
 * goes through clean(), which calls cleanSupplyText() on a buffer of batteryTextUnits units and
 * also checks that what follows the text is zero.
 */
#include "platform/linux/SupplyText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string clean(std::string_view raw, int* units = nullptr) {
    char16_t out[batteryTextUnits];
    // Filled with a visible mark first, so a unit the function leaves untouched fails the zero
    // check below.
    std::fill(std::begin(out), std::end(out), u'#');
    const int written = cleanSupplyText(raw, out);
    if (units != nullptr) {
        *units = written;
    }
    for (int i = written; i < batteryTextUnits; ++i) {
        EXPECT_EQ(out[i], u'\0') << "unit " << i << " after the text is not zero";
    }
    // Built from the count, as a text of 256 units has no zero to stop at.
    return std::u16string(out, written);
}

TEST(SupplyText, CleansFirmwareStrings) {
    // Invalid bytes, control characters and U+FFFD are dropped, then outer blanks; the blank
    // inside "12345 2020/07/01" stays.
    const std::pair<std::string_view, std::u16string> cases[] = {
        {"  973", u"973"},
        {"PA3534U ", u"PA3534U"},
        {"LNV-45N1\xEF\xBF\xBD\xEF\xBF\xBD", u"LNV-45N1"},  // two U+FFFD
        {"Pack\x07One\xFF", u"PackOne"},
        {"12345 2020/07/01", u"12345 2020/07/01"},
        {"Caf\xC3\xA9", u"Caf\u00E9"},
        {"\xC3", u""},          // a cut sequence
        {"\xC0\xAF", u""},      // an overlong encoding
        {"\xED\xA0\x80", u""},  // an encoded surrogate
        {"\xF0\x9F\x94\x8B", u"\U0001F50B"},
        {"", u""},
        {"\t \x01", u""},
    };
    for (const auto& [raw, expected] : cases) {
        EXPECT_EQ(clean(raw), expected) << '"' << raw << '"';
    }
}

TEST(SupplyText, CutsToTheRecordOnACharacterBoundary) {
    int units = 0;
    EXPECT_EQ(clean(std::string(300, 'A'), &units).size(), 256u);
    EXPECT_EQ(units, 256) << "a text that fills the record has no terminator";

    // 255 units plus a surrogate pair would make 257, so the pair is left out whole rather than
    // split.
    std::string raw(255, 'A');
    raw += "\xF0\x9F\x94\x8B";  // needs two units where one is left
    const std::u16string text = clean(raw, &units);
    EXPECT_EQ(units, 255);
    EXPECT_EQ(text.back(), u'A');
}

TEST(SupplyText, CutNeverLeavesABlankAtTheEnd) {
    // Trimming follows the cut: 254 letters, a space and a no-break space fill 256 units, and both
    // blanks then go, leaving 254.
    const std::pair<std::string, std::u16string> cases[] = {
        {std::string(255, 'A') + " B", std::u16string(255, u'A')},
        {std::string(254, 'A') + " \xC2\xA0 B", std::u16string(254, u'A')},
        {"   " + std::string(300, 'A'), std::u16string(256, u'A')},  // leading blanks go first
    };
    for (const auto& [raw, expected] : cases) {
        int units = 0;
        EXPECT_EQ(clean(raw, &units), expected) << raw.size();
        EXPECT_EQ(units, static_cast<int>(expected.size()));
    }
}

}  // namespace
