#pragma once

#include <string>

// How urgent a notification is; the desktop may keep a critical one until it is seen.
enum class NotificationUrgency {
    Normal,
    Critical,
};

// Desktop notifications: a short message that the desktop shows outside the windows.
class DesktopNotifier {
  public:
    virtual ~DesktopNotifier() = default;

    // Posts one notification with a summary line and a body (UTF-8) and returns without
    // waiting for the desktop. Where no notification server runs, nothing happens.
    virtual void post(const std::string& summary, const std::string& body,
                      NotificationUrgency urgency) = 0;
};
