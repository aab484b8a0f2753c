/*
 * Converts edit text to numbers and back without consulting the locale. The two whole number
 * readers share scanWhole and part ways only outside the 32-bit range, where one clamps and the
 * other gives 0. leadingDecimal finds the extent of the number by hand, then has from_chars
 * convert exactly that stretch. No reader reports a failure apart from its value: unreadable text
 * gives 0, just as an entered 0 does.
 */
#include "dialogs/EntryNumbers.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace {

// The six blanks of the C locale's isspace, spelled out so that the locale has no say and a
// negative char does no harm.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips the blanks at text[at] and a sign after them; true for a minus.
bool skipBlanksAndSign(std::string_view text, std::size_t& at) {
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        // Steps past either sign, but compares the character as it was before the step.
        return text[at++] == '-';
    }
    return false;
}

// Blanks, a sign and digits from the start of text; nothing when no digit follows the
// sign. Magnitudes beyond 2^32 count as 2^32, which is outside every 32-bit range.
std::optional<std::int64_t> scanWhole(std::string_view text) {
    constexpr std::int64_t beyond = std::int64_t{1} << 32;
    std::size_t at = 0;
    const bool negative = skipBlanksAndSign(text, at);
    if (at == text.size() || !isDigit(text[at])) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        // Capping at every digit keeps the product far inside 64 bits, at most 2^32 * 10 + 9,
        // however many digits follow.
        magnitude = std::min(beyond, magnitude * 10 + (text[at] - '0'));
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace

double leadingDecimal(std::string_view text, std::size_t maxChars) {
    // Cut before the blanks are skipped, so blanks and sign use up maxChars too: with 9, two
    // blanks and "123456789" read as 1234567.
    text = text.substr(0, maxChars);
    std::size_t at = 0;
    const bool negative = skipBlanksAndSign(text, at);
    // The conversion starts after the sign because from_chars refuses a plus; the minus is applied
    // at the return.
    const std::size_t start = at;
    // The mantissa, and the power of ten of its first significant digit (for telling a
    // number too large from one too small).
    bool anyDigit = false;
    bool significant = false;
    bool point = false;
    long integerDigits = 0;
    long fractionZeros = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !point) {
            point = true;
        } else if (isDigit(c)) {
            anyDigit = true;
            significant = significant || c != '0';
            if (!point && significant) {
                ++integerDigits;
            } else if (point && !significant) {
                ++fractionZeros;
            }
        } else {
            break;
        }
    }
    if (!anyDigit) {
        return 0.0;
    }
    // An exponent counts only when a digit follows the "e" and its sign.
    std::int64_t exponent = 0;
    // In "5e+" no digit follows, so at stays on the "e" and 5 alone is converted.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t digitsAt = at + 1;
        const bool negativeExponent = digitsAt < text.size() && text[digitsAt] == '-';
        if (digitsAt < text.size() && (text[digitsAt] == '+' || text[digitsAt] == '-')) {
            ++digitsAt;
        }
        if (digitsAt < text.size() && isDigit(text[digitsAt])) {
            at = digitsAt;
            for (; at < text.size() && isDigit(text[at]); ++at) {
                // The cap keeps a long exponent from overflowing.
                exponent = std::min<std::int64_t>(exponent * 10 + (text[at] - '0'), 1'000'000'000);
            }
            exponent = negativeExponent ? -exponent : exponent;
        }
    }
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data() + start, text.data() + at, value, std::chars_format::general);
    // from_chars leaves value untouched here and does not tell too large from too small, so the
    // estimated power of ten decides: 1e400 gives 400 + 1 and infinity, 0.001e-400 gives -400 - 2
    // and 0.
    if (error == std::errc::result_out_of_range) {
        const std::int64_t magnitude =
            exponent + (integerDigits > 0 ? integerDigits : -fractionZeros);
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || end != text.data() + at) {
        value = 0.0;
    }
    return negative ? -value : value;
}

std::int32_t leadingWholeNumber(std::string_view text, std::size_t maxChars) {
    const std::optional<std::int64_t> number = scanWhole(text.substr(0, maxChars));
    if (!number) {
        return 0;
    }
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(*number, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

std::int32_t signedWholeNumber(std::string_view text) {
    const std::optional<std::int64_t> number = scanWhole(text);
    // With enough characters allowed, leadingWholeNumber turns 2147483648 into 2147483647; here it
    // becomes 0.
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(*number);
}

float roundedToFloat(double value) {
    // Casting a double outside the float range is undefined in C++, so both ends are caught before
    // the cast. NaN fails both comparisons and reaches it.
    if (value > std::numeric_limits<float>::max()) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -std::numeric_limits<float>::max()) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);  // NaN stays NaN
}

std::string oneDecimal(float value) {
    char text[64];  // the largest float has 39 digits before the point
    // Widening to double is exact, so the float's true value is rounded, ties to even: 0.25 gives
    // "0.2". to_chars writes no terminating zero, hence the string built from two pointers.
    const auto [end, error] = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                            std::chars_format::fixed, 1);
    return error == std::errc() ? std::string(text, end) : std::string();
}
