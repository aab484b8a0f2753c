/*
 * Appends each posted notification to a list, in order and with its urgency, so that a test can
 * check both what was announced and how often.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/DesktopNotifier.h"

// Records the notifications posted.
class FakeDesktopNotifier : public DesktopNotifier {
  public:
    struct Posted {
        std::string summary;
        std::string body;
        NotificationUrgency urgency;
    };
    std::vector<Posted> posted;

    void post(const std::string& summary, const std::string& body,
              NotificationUrgency urgency) override {
        posted.push_back({summary, body, urgency});
    }
};
