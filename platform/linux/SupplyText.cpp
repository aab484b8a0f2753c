#include "platform/linux/SupplyText.h"

#include <algorithm>
#include <vector>

namespace {

// Decodes one UTF-8 character at text[i]; returns its length, or 0 for an invalid byte.
int decodeUtf8(std::string_view text, std::size_t i, char32_t& c) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// QUIRK: firmware strings carry garbage: binary bytes after a ThinkPad's model name
// (LNV-45N1 in the node_exporter fixtures), control characters, and U+FFFD where a driver
// already replaced bytes it could not decode. None of them is text.
bool keep(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != 0xFFFD;
}

// QUIRK: makers pad names and serials with blanks ("PA3534U " on a Toshiba pack, "  973"
// on a Lenovo one).
bool blank(char32_t c) {
    return c == ' ' || c == 0xA0;
}

}  // namespace

int cleanSupplyText(std::string_view raw, std::span<char16_t, batteryTextUnits> out) {
    std::vector<char32_t> characters;
    characters.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        char32_t c = 0;
        const int length = decodeUtf8(raw, i, c);
        if (length == 0) {
            ++i;  // a byte that is not text
            continue;
        }
        i += length;
        if (keep(c)) {
            characters.push_back(c);
        }
    }
    auto first = std::find_if_not(characters.begin(), characters.end(), blank);
    auto last = std::find_if_not(characters.rbegin(), std::make_reverse_iterator(first), blank);

    std::fill(out.begin(), out.end(), u'\0');
    int units = 0;
    for (auto it = first; it != last.base(); ++it) {
        const char32_t c = *it;
        if (c < 0x10000) {
            if (units + 1 > batteryTextUnits) {
                break;
            }
            out[units++] = static_cast<char16_t>(c);
        } else {
            if (units + 2 > batteryTextUnits) {
                break;
            }
            out[units++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out[units++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    // The cut can fall just after a blank: trim again behind it.
    while (units > 0 && blank(out[units - 1])) {
        out[--units] = u'\0';
    }
    return units;
}

std::string supplyTextUtf8(std::span<const char16_t> units) {
    std::string out;
    for (std::size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
