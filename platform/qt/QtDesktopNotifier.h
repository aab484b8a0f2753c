#pragma once

#include <QString>

#include "platform/DesktopNotifier.h"

// Desktop notifications through the freedesktop Notifications service on the session
// bus (org.freedesktop.Notifications), sent without waiting for an answer: where no bus
// or no notification server is there, the message goes nowhere and nothing else changes.
// The bus is reached only when a notification is posted.
class QtDesktopNotifier : public DesktopNotifier {
  public:
    // busAddress: the session bus when empty, otherwise the bus at that D-Bus address.
    explicit QtDesktopNotifier(QString busAddress = {}) : busAddress_(std::move(busAddress)) {}

    void post(const std::string& summary, const std::string& body,
              NotificationUrgency urgency) override;

  private:
    QString busAddress_;
};
