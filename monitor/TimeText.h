#pragma once

#include <cstddef>
#include <cstdint>

// Seconds as hours, minutes and seconds, "%02u:%02u:%02u" (the hours take as many digits as
// they need), into out of outSize bytes.
void formatHoursMinutesSeconds(std::uint32_t seconds, char* out, std::size_t outSize);
