#pragma once

#include <QSocketNotifier>
#include <memory>

#include "platform/PowerSupplyEvents.h"
#include "platform/linux/UdevPowerSupplyMonitor.h"

// The power supply events port: the udev monitor's descriptor watched by Qt's event loop,
// so that an event wakes the program and nothing else does.
class QtPowerSupplyEvents : public PowerSupplyEvents {
  public:
    QtPowerSupplyEvents();
    ~QtPowerSupplyEvents() override;

    bool watch(void (*changed)()) override;
    std::string failureText() override;

  private:
    UdevPowerSupplyMonitor monitor_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
