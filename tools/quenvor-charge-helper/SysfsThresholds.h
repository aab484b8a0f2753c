#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tools/quenvor-charge-helper/ArgumentValidation.h"

// A battery's charge thresholds in percent: charging starts below start and stops at end.
// "Off" is 0/100. A battery with only an end threshold has start 0.
struct Thresholds {
    std::uint32_t start = 0;
    std::uint32_t end = 100;
    bool operator==(const Thresholds&) const = default;
};

// An open file descriptor, closed with its owner.
class OwnedFd {
  public:
    explicit OwnedFd(int fd = -1) : fd_(fd) {}
    OwnedFd(OwnedFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    OwnedFd& operator=(OwnedFd&& other) noexcept;
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd();
    int get() const { return fd_; }

  private:
    int fd_;
};

// One system battery of the power_supply class, its folder open. Every attribute is read
// and written relative to that folder, never by a path.
struct BatteryEntry {
    std::string name;
    OwnedFd folder;
    bool hasStart = false;  // charge_control_start_threshold exists
};

// The battery's unique ID as its driver gives it: manufacturer, model_name and
// serial_number, each trimmed of white space; one without any is known as serial
// "supply:NAME".
struct BatteryId {
    std::string manufacturer;
    std::string model;
    std::string serial;
    bool operator==(const BatteryId&) const = default;
};

// The power_supply class folder (/sys/class/power_supply), opened once.
class PowerSupplyRoot {
  public:
    explicit PowerSupplyRoot(const std::string& path);
    // The errno of opening the folder, 0 when it is open.
    int openError() const { return openError_; }
    // The system batteries (type Battery, scope not Device) that have an end threshold, in
    // name order.
    std::vector<std::string> batteryNames() const;
    // The battery of that plain name (checkBatteryName first), or why it is not one:
    // NoSuchBattery for a name that is not a system battery, NotSettable for one without
    // thresholds.
    std::variant<BatteryEntry, Refusal> openBattery(const std::string& name) const;

  private:
    OwnedFd folder_;
    int openError_ = 0;
};

// The thresholds in effect, read now; nothing when one that exists cannot be read or holds
// no number of 0-100 (ENODATA on some firmware): such a battery is not settable until a
// read succeeds, and is never written blind.
std::optional<Thresholds> readThresholds(const BatteryEntry& battery);

// Writes wanted in the safe order, from inEffect: the interface requires start < end at
// every step, so when the new start is at or above the end in effect the end is written
// first, else the start. A battery with only an end takes only the end. On a refused write the
// thresholds read before are put back, as far as the firmware takes them.
std::optional<Refusal> writeThresholds(const BatteryEntry& battery, Thresholds inEffect,
                                       Thresholds wanted);

// Selects value in a choice attribute (charge_behaviour, charge_types: "Fast [Standard]
// Custom", the current one in brackets) when the battery offers it and it is not current
// already. Nothing happens where the attribute or the value is absent.
std::optional<Refusal> selectChoice(const BatteryEntry& battery, const char* attribute,
                                    const std::string& value);
// The current value of a choice attribute, empty when absent or unreadable.
std::string currentChoice(const BatteryEntry& battery, const char* attribute);

BatteryId readBatteryId(const BatteryEntry& battery);
