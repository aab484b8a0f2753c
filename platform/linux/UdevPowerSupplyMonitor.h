#pragma once

#include <string>

struct udev;
struct udev_monitor;

// A libudev monitor of the kernel's power_supply subsystem, as udev passes the kernel's
// events on (a charger plugged or unplugged, a battery's change). Its descriptor becomes
// readable when events wait; drain reads them all without blocking.
class UdevPowerSupplyMonitor {
  public:
    UdevPowerSupplyMonitor();
    ~UdevPowerSupplyMonitor();

    UdevPowerSupplyMonitor(const UdevPowerSupplyMonitor&) = delete;
    UdevPowerSupplyMonitor& operator=(const UdevPowerSupplyMonitor&) = delete;

    // The descriptor to watch; -1 when the monitor could not be made (the reason in
    // failureText).
    int descriptor() const { return descriptor_; }
    const std::string& failureText() const { return failure_; }

    // Reads every waiting event; the number of power supply events among them.
    int drain();

  private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    int descriptor_ = -1;
    std::string failure_;
};
