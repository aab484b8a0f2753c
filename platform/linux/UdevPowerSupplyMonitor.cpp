/*
 * Turns libudev's netlink monitor into a pollable descriptor and a count of events. The
 * constructor builds it in stages and stops at the first failure, leaving a reason in failure_ and
 * descriptor_ at -1; drain and the destructor cope with such a half-built object.
 */
#include "platform/linux/UdevPowerSupplyMonitor.h"

#include <libudev.h>

#include <cerrno>
#include <cstring>

UdevPowerSupplyMonitor::UdevPowerSupplyMonitor() {
    udev_ = udev_new();
    if (udev_ == nullptr) {
        failure_ = std::string("no udev context: ") + std::strerror(errno);
        return;
    }
    // "udev": the events after udev's rules ran, as every desktop service listens to them.
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ == nullptr) {
        failure_ = std::string("no udev monitor of the power supplies: ") + std::strerror(errno);
        return;
    }
    // The filter goes in before receiving starts, so that other subsystems' events do not queue on
    // the socket.
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "power_supply", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        failure_ = std::string("the udev monitor of the power supplies cannot listen: ") +
                   std::strerror(errno);
        return;
    }
    descriptor_ = udev_monitor_get_fd(monitor_);
    if (descriptor_ < 0) {
        failure_ = "the udev monitor of the power supplies has no descriptor";
        descriptor_ = -1;
    }
}

UdevPowerSupplyMonitor::~UdevPowerSupplyMonitor() {
    if (monitor_ != nullptr) {
        udev_monitor_unref(monitor_);
    }
    if (udev_ != nullptr) {
        udev_unref(udev_);
    }
}

int UdevPowerSupplyMonitor::drain() {
    if (descriptor_ < 0) {
        return 0;
    }
    // The monitor's socket does not block: receive_device answers null once none waits.
    int events = 0;
    // Each device comes with a reference that this loop owns, so it is released whether or not it
    // was counted. Stopping before null would leave events waiting and the descriptor readable.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const char* subsystem = udev_device_get_subsystem(device);
        if (subsystem != nullptr && std::strcmp(subsystem, "power_supply") == 0) {
            ++events;
        }
        udev_device_unref(device);
    }
    return events;
}
