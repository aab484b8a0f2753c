/*
 * Compares two names in one walk from the left, taking digit runs as whole numbers and other
 * characters byte by byte.
 */
#include "platform/linux/NaturalOrder.h"

#include <cstddef>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view digitRun(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return text.substr(from, end - from);
}

}  // namespace

bool naturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::string_view x = digitRun(a, i);
            std::string_view y = digitRun(b, j);
            i += x.size();
            j += y.size();
            // With the leading zeros gone, the longer run is the larger number, so nothing is
            // converted and no run is too long to compare: "9" comes before "10" because 1 < 2.
            // The last digit stays, so "00" becomes "0".
            while (x.size() > 1 && x.front() == '0') {
                x.remove_prefix(1);
            }
            while (y.size() > 1 && y.front() == '0') {
                y.remove_prefix(1);
            }
            if (x.size() != y.size()) {
                return x.size() < y.size();
            }
            if (x != y) {
                return x < y;
            }
            continue;
        }
        if (a[i] != b[j]) {
            // As unsigned, bytes from 0x80 up sort after ASCII whether or not char is signed.
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        }
        ++i;
        ++j;
    }
    // At least one name is used up here, so the one with less left comes first: "BAT" before
    // "BAT1".
    if (a.size() - i != b.size() - j) {
        return a.size() - i < b.size() - j;
    }
    return a < b;  // equal as numbers ("BAT01", "BAT1"): any fixed order
}
