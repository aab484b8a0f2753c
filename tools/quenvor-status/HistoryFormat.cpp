/*
 * Converts UTC seconds to and from calendar text, and escapes text for HTML, JSON and CSV. The
 * three escapers pass their input through validUtf8 first, so their byte loops can look for ASCII
 * characters alone: the bytes of a longer character are all 0x80 or above and match none of the
 * escaped ones. The functions that print local dates share localParts, while parseLocalDate goes
 * the other way through mktime. formatted measures its result before writing it, so callers need
 * no buffer size of their own.
 */
#include "tools/quenvor-status/HistoryFormat.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {

// The length of the well-formed UTF-8 character at text[i], 0 when there is none.
std::size_t characterLength(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        return 1;
    }
    // low and high bound the second byte, which is where the lead byte alone does not decide
    // validity. They shut out overlong forms (after E0 and F0), surrogates (after ED) and values
    // above U+10FFFF (after F4). ED A0 80, for example, fails because A0 exceeds 9F.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // A continuation byte with no lead, or a lead byte that no well-formed character has.
        return 0;
    }
    // A character cut off by the end of the text counts as malformed; the check also keeps the
    // loop below within the text.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string formatted(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    // The measuring call uses up its argument list, so the writing call needs a copy taken
    // beforehand.
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, pattern, arguments);
    va_end(arguments);
    std::string text;
    // An encoding error gives a negative length and ends as an empty string, like an empty result.
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        // The extra byte is for the terminator, which lands on the string's own.
        std::vsnprintf(text.data(), text.size() + 1, pattern, again);
    }
    va_end(again);
    return text;
}

std::tm localParts(std::int64_t utc) {
    const std::time_t t = static_cast<std::time_t>(utc);
    // When the conversion fails the parts stay zero, which monthAndYear shows as "January 1900".
    std::tm parts{};
    if (const std::tm* local = std::localtime(&t)) {
        parts = *local;
    }
    return parts;
}

std::string localDate(std::int64_t utc) {
    const std::tm parts = localParts(utc);
    char text[32];
    // strftime returns the number of characters written, which gives the string its length.
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d", &parts));
}

std::string localDateTime(std::int64_t utc) {
    const std::tm parts = localParts(utc);
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts));
}

std::string monthAndYear(std::int64_t utc) {
    // Fixed names keep the month in English, where strftime's would follow the locale.
    static constexpr const char* months[] = {"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
    const std::tm parts = localParts(utc);
    return std::string(months[parts.tm_mon % 12]) + " " + std::to_string(parts.tm_year + 1900);
}

bool parseLocalDate(const std::string& text, std::int64_t& utc) {
    int year = 0;
    int month = 0;
    int day = 0;
    // Catches a character left after the day: "2026-3-7ab" has ten characters, but fills all four
    // fields and is refused.
    char end = 0;
    if (text.size() != 10 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &end) != 3 || year < 1970 ||
        month < 1 || month > 12 || day < 1 || day > 31) {
        return false;
    }
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    // Lets mktime work out whether daylight saving time applies on that date; a fixed 0 would put
    // summer midnights off in zones that have it.
    parts.tm_isdst = -1;
    // mktime normalizes impossible days instead of failing: 2026-02-30 becomes 2 March, so the day
    // no longer matches the one given. utc is written only after this check.
    const std::time_t t = std::mktime(&parts);
    if (t == static_cast<std::time_t>(-1) || parts.tm_mday != day) {
        return false;  // 2026-02-30 and the like
    }
    utc = static_cast<std::int64_t>(t);
    return true;
}

std::string utcTimestamp(std::int64_t utc) {
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm parts{};
    if (const std::tm* gm = std::gmtime(&t)) {
        parts = *gm;
    }
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts));
}

std::string validUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = characterLength(text, i);
        if (length == 0 || text[i] == '\0') {  // a zero byte would end the text early
            out += "\xEF\xBF\xBD";
            // Moves on by one byte only, so that a good character right after a broken one
            // survives: E2 82 41 gives two replacement characters and then "A".
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

std::string htmlText(const std::string& text) {
    std::string out;
    for (const char c : validUtf8(text)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            // The cast matters where char is signed: bytes of longer characters would be negative
            // there and turn into spaces.
            default:
                // Control characters have no place in a page.
                out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return out;
}

std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (const char c : validUtf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += formatted("\\u%04x", static_cast<unsigned>(c));
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string csvField(const std::string& text) {
    std::string valid = validUtf8(text);
    // Only a comma, a quote or a line break forces quoting. Inner quotes are doubled, so 5" pack
    // becomes "5"" pack".
    if (valid.find_first_of(",\"\r\n") == std::string::npos) {
        return valid;
    }
    std::string out = "\"";
    for (const char c : valid) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + '"';
}
