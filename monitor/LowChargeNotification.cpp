/*
 * Formats the charge and time left into local buffers and posts them as one critical desktop
 * notification.
 */
#include "monitor/LowChargeNotification.h"

#include <cstdio>

#include "monitor/TimeText.h"
#include "platform/DesktopNotifier.h"
#include "platform/Ports.h"

void postLowChargeNotification(int percent, std::uint32_t secondsLeft) {
    char time[32] = "N/A";
    // Values from firstUnknownSeconds up mean no estimate and keep "N/A".
    if (secondsLeft < firstUnknownSeconds) {
        formatHoursMinutesSeconds(secondsLeft, time, sizeof time);
    }
    char body[96];
    std::snprintf(body, sizeof body, "Charge %d%%, time remaining %s", percent, time);
    ports.desktopNotifier->post("Low battery charge", body, NotificationUrgency::Critical);
}
