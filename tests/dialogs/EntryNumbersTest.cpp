/*
 * Tables of typed text and expected values pin down how entries become numbers: leading blanks are
 * skipped, reading stops at the first character that does not fit, and text without a number gives
 * 0. Two of the parsers take a limit on the characters read; signedWholeNumber takes none. The
 * last test covers narrowing to float and printing with one decimal.
 */
#include "dialogs/EntryNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(EntryNumbers, LeadingDecimalOfTheFirstCharacters) {
    // An exponent counts when digits follow it: "1.5E+2" gives 150, while "1e+" keeps just the 1.
    // The words nan and inf are no numbers here, and "0x10" ends at the x, which leaves 0.
    const std::pair<std::string, double> cases[] = {
        {"10", 10.0},
        {" \t-2.5x", -2.5},
        {"+.5", 0.5},
        {"5.", 5.0},
        {"1.5E+2", 150.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2e-1.", 0.2},
        {".", 0.0},
        {"-", 0.0},
        {"", 0.0},
        {"nan", 0.0},
        {"inf", 0.0},
        {"0x10", 0.0},
        {"1e9999", infinity},
        {"-1e9999", -infinity},
        {"1e-9999", 0.0},
        {"123456789", 123456789.0},
        {"1234567891", 123456789.0},  // the tenth character is not read
        {"12345678.9", 12345678.0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(leadingDecimal(text, 9), value) << text;
    }
    // -0.0 compares equal to 0.0, so the table above could not show that the sign is kept.
    EXPECT_TRUE(std::signbit(leadingDecimal("-0", 9)));
    // The limit of 1000 lets the 400 digits through, so the infinity comes from the value and not
    // from a cut.
    EXPECT_EQ(leadingDecimal(std::string(400, '9'), 1000), infinity) << "beyond a double";
    EXPECT_EQ(leadingDecimal("0." + std::string(400, '0') + "1", 1000), 0.0);
}

TEST(EntryNumbers, WholeNumbers) {
    const std::pair<std::string, std::int32_t> leading[] = {
        {"42", 42},
        {"  -7%", -7},
        {"+3", 3},
        {"x1", 0},
        {"", 0},
        {"-", 0},
        {"1234567890", 123456789},
    };
    for (const auto& [text, value] : leading) {
        EXPECT_EQ(leadingWholeNumber(text, 9), value) << text;
    }
    // Out of range gives 0, not the nearest bound: 2147483647 passes and 2147483648 does not.
    const std::pair<std::string, std::int32_t> whole[] = {
        {"100", 100},
        {" -12ab", -12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},  // cannot be converted
        {"-2147483649", 0},
        {std::string(10000, '9'), 0},
        {"abc", 0},
        {"", 0},
    };
    for (const auto& [text, value] : whole) {
        EXPECT_EQ(signedWholeNumber(text), value) << text;
    }
}

TEST(EntryNumbers, FloatRoundingAndOneDecimal) {
    EXPECT_EQ(roundedToFloat(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(roundedToFloat(-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(roundedToFloat(0.1), 0.1f);
    // NaN is unequal to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(roundedToFloat(std::nan(""))));
    const std::pair<float, const char*> cases[] = {
        {10.0f, "10.0"},
        {0.26f, "0.3"},
        {0.05f, "0.1"},  // 0.0500000007 rounds up
        {0.25f, "0.2"},  // exactly halfway: to even, as printf does
        {-1.0f, "-1.0"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.0"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(oneDecimal(value), text) << value;
    }
}

}  // namespace
