#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// Texts of quenvor-status's outputs (the record's and the history's): dates in the local
// time zone, and a battery's texts, which may hold any bytes, made safe for each format.

// The local calendar parts of UTC seconds (all zero when they cannot be had).
std::tm localParts(std::int64_t utc);

// "2026-03-07" and "2026-03-07 14:05" of UTC seconds, in local time.
std::string localDate(std::int64_t utc);
std::string localDateTime(std::int64_t utc);
// "March 2028".
std::string monthAndYear(std::int64_t utc);
// UTC seconds of a local date "YYYY-MM-DD" at 00:00; false when it is no such date.
bool parseLocalDate(const std::string& text, std::int64_t& utc);
// RFC 3339 in UTC: "2026-03-07T13:05:00Z".
std::string utcTimestamp(std::int64_t utc);

// Valid UTF-8 without zero bytes: every byte that is not part of a well-formed character,
// and every zero byte, becomes U+FFFD.
std::string validUtf8(const std::string& text);
std::string htmlText(const std::string& text);  // & < > " ' as entities, valid UTF-8
std::string jsonText(const std::string& text);  // a JSON string with its quotes
std::string csvField(const std::string& text);  // quoted when it must be (RFC 4180)

// printf into a string.
std::string formatted(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
