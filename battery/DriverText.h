#pragma once

#include <cstddef>
#include <string>

#include "platform/BatteryRecords.h"

// Converts a driver text (UTF-16, up to its terminating zero or its 256 units) to UTF-8 in
// out, which holds outBytes bytes including the terminating zero. The text is cut on a
// character boundary when it does not fit; an unpaired surrogate becomes '?'. Returns the
// bytes written before the terminator.
std::size_t driverTextToUtf8(const char16_t (&text)[batteryTextUnits], char* out,
                             std::size_t outBytes);

// The same as a string.
std::string driverTextUtf8(const char16_t (&text)[batteryTextUnits]);
