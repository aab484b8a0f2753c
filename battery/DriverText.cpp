/*
 * Decodes the driver's units one code point at a time, builds each character's UTF-8 bytes in a
 * small buffer, and copies them out only once the whole character is known to fit. The string form
 * runs the same conversion over a stack buffer large enough that nothing is cut.
 */
#include "battery/DriverText.h"

std::size_t driverTextToUtf8(const char16_t (&text)[batteryTextUnits], char* out,
                             std::size_t outBytes) {
    // Not even the terminator has room, so out is left untouched.
    if (outBytes == 0) {
        return 0;
    }
    std::size_t used = 0;
    for (int i = 0; i < batteryTextUnits && text[i] != 0; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < batteryTextUnits && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The units D83D DD0B give 0x10000 + 0xF400 + 0x10B = 0x1F50B; the extra step of i
            // skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = '?';
        }
        char bytes[4];
        std::size_t length = 0;
        if (c < 0x80) {
            bytes[length++] = static_cast<char>(c);
        } else if (c < 0x800) {
            bytes[length++] = static_cast<char>(0xC0 | (c >> 6));
            bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes[length++] = static_cast<char>(0xE0 | (c >> 12));
            bytes[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes[length++] = static_cast<char>(0xF0 | (c >> 18));
            bytes[length++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
        }
        if (used + length + 1 > outBytes) {
            break;  // the whole character does not fit: cut before it
        }
        for (std::size_t k = 0; k < length; ++k) {
            out[used++] = bytes[k];
        }
    }
    out[used] = '\0';
    return used;
}

std::string driverTextUtf8(const char16_t (&text)[batteryTextUnits]) {
    // A surrogate pair needs four bytes for its two units, so three per unit is enough.
    char bytes[batteryTextUnits * 3 + 1];  // every unit as up to three bytes, and the zero
    return std::string(bytes, driverTextToUtf8(text, bytes, sizeof bytes));
}
