#include "monitor/TimeText.h"

#include <cstdio>

void formatHoursMinutesSeconds(std::uint32_t seconds, char* out, std::size_t outSize) {
    const std::uint32_t hours = seconds / 3600;
    const std::uint32_t rest = seconds - hours * 3600;
    const std::uint32_t minutes = rest / 60;
    std::snprintf(out, outSize, "%02u:%02u:%02u", hours, minutes, rest - minutes * 60);
}
