/*
 * Splits a count of seconds into clock fields or rounded minutes and prints it through snprintf,
 * which cuts the text to the buffer's size.
 */
#include "monitor/TimeText.h"

#include <cstdio>

void formatHoursMinutesSeconds(std::uint32_t seconds, char* out, std::size_t outSize) {
    const std::uint32_t hours = seconds / 3600;
    const std::uint32_t rest = seconds - hours * 3600;
    const std::uint32_t minutes = rest / 60;
    std::snprintf(out, outSize, "%02u:%02u:%02u", hours, minutes, rest - minutes * 60);
}

void formatSeconds(std::uint32_t seconds, char* out, int outSize) {
    if (seconds >= firstUnknownSeconds) {
        std::snprintf(out, static_cast<std::size_t>(outSize), "N/A");
        return;
    }
    formatHoursMinutesSeconds(seconds, out, static_cast<std::size_t>(outSize));
}

void formatHoursMinutes(std::uint32_t seconds, char* out, std::size_t outSize) {
    // Half a minute rounds up before the hours are split off, so 3599 seconds become 60 minutes
    // and read "1 h 00 min", not "60 min".
    const std::uint32_t minutes = seconds / 60 + (seconds % 60 >= 30 ? 1 : 0);
    if (minutes < 60) {
        std::snprintf(out, outSize, "%u min", minutes);
    } else {
        std::snprintf(out, outSize, "%u h %02u min", minutes / 60, minutes % 60);
    }
}
