#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/BatteryRecords.h"

// Turns a supply's text attribute (bytes as the firmware gave them) into a driver text:
// valid UTF-8 is decoded, invalid bytes, control characters and U+FFFD replacement
// characters are dropped, blanks at both ends are trimmed, and the result is written as
// UTF-16 into out, cut on a character boundary, trimmed again where the cut fell (it never
// ends in a blank) and zero-filled after the text. Returns the number of units written.
int cleanSupplyText(std::string_view raw, std::span<char16_t, batteryTextUnits> out);

// A driver text's units (up to their end or a zero) as UTF-8.
std::string supplyTextUtf8(std::span<const char16_t> units);
