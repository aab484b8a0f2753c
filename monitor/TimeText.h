#pragma once

#include <cstddef>
#include <cstdint>

// Times of the power status from this value on are unknown (0xFFFFFFFF among them).
inline constexpr std::uint32_t firstUnknownSeconds = 4294960000u;

// Seconds as hours, minutes and seconds, "%02u:%02u:%02u" (the hours take as many digits as
// they need), into out of outSize bytes.
void formatHoursMinutesSeconds(std::uint32_t seconds, char* out, std::size_t outSize);

// Seconds as "%02d:%02d:%02d", or "N/A" from 4294960000 on (the unknown value included):
// the status panel's times and the panel icon's.
void formatSeconds(std::uint32_t seconds, char* out, int outSize);

// Seconds to the nearest minute as a person reads a time span: "1 h 05 min", "45 min".
void formatHoursMinutes(std::uint32_t seconds, char* out, std::size_t outSize);
