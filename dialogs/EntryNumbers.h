#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How the configuration dialog reads and writes the numbers in its edits. None of it
// depends on the user's locale: the decimal point is always '.'.

// The leading decimal number of the first maxChars bytes of text: blanks, an optional
// sign, digits with an optional fraction, and an optional exponent ("e" or "E", a sign,
// digits). 0 when they do not begin with a number; "inf", "nan" and hexadecimal forms are
// not numbers ("0x10" reads as 0). Rounded to the nearest double; a number too large for
// a double is infinite, one too small 0.
double leadingDecimal(std::string_view text, std::size_t maxChars);

// The leading whole number of the first maxChars bytes of text: blanks, an optional sign
// and digits up to the first other character; 0 when they do not begin with a number.
// Kept within the 32-bit range.
std::int32_t leadingWholeNumber(std::string_view text, std::size_t maxChars);

// The window system's reading of an edit's whole text as a signed whole number: blanks,
// an optional sign and the digits up to the first other character. 0 when it cannot
// convert it: no digit, or a number outside the 32-bit range.
std::int32_t signedWholeNumber(std::string_view text);

// value rounded to a 32-bit float; beyond the float range it is infinite.
float roundedToFloat(double value);

// value with one decimal, rounded as "%0.1f" rounds it ("nan" and "inf" as they are).
std::string oneDecimal(float value);
