#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every attribute that the battery mapping reads. Only these are read from their own
// files, and only when the uevent does not carry them.
inline constexpr std::string_view wantedAttributes[] = {
    "alarm",
    "capacity",
    "capacity_level",
    "charge_full",
    "charge_full_design",
    "charge_now",
    "current_now",
    "cycle_count",
    "energy_avg",
    "energy_full",
    "energy_full_design",
    "energy_now",
    "manufacture_day",
    "manufacture_month",
    "manufacture_year",
    "manufacturer",
    "model_name",
    "online",
    "power_now",
    "present",
    "scope",
    "serial_number",
    "status",
    "technology",
    "temp",
    "time_to_empty_avg",
    "time_to_empty_now",
    "type",
    "voltage_avg",
    "voltage_max_design",
    "voltage_min_design",
    "voltage_now",
};

// Every attribute of one power supply that the battery mapping uses, read at one moment:
// the supply's `uevent` (one read, one consistent set of values) plus the attribute files
// that the uevent leaves out, such as ACPI's `alarm`. A uevent with TYPE carries every
// property of the class, so beside it only `alarm` is opened (for batteries); without TYPE
// (older kernels) or without a uevent, the folder's listing says which files to read, and
// no file it does not show is opened. A missing or unreadable attribute has no value.
class SupplySnapshot {
  public:
    SupplySnapshot() = default;
    // Its values are views into its own buffers: a copy would point into another's.
    SupplySnapshot(const SupplySnapshot&) = delete;
    SupplySnapshot& operator=(const SupplySnapshot&) = delete;

    // Reads the supply in folder. False when neither its uevent nor its folder can be read
    // (the supply vanished); then the snapshot holds nothing.
    bool load(const std::string& folder);

    // The supply's name: the last part of its folder.
    const std::string& name() const { return name_; }

    // An attribute by its file name ("energy_now"), as the kernel printed it.
    std::optional<std::string_view> text(std::string_view attribute) const;

    // An attribute as a signed integer; nothing when missing or not a number.
    std::optional<std::int64_t> integer(std::string_view attribute) const;

    // An attribute that counts something (energy, charge, voltage, cycles, seconds):
    // nothing when missing, not a number, or negative.
    std::optional<std::int64_t> count(std::string_view attribute) const;

    // Whether the battery is in its bay: `present`, or true when the supply has none.
    bool present() const;

    // The names of the attributes that have a value.
    std::vector<std::string_view> attributes() const;

  private:
    void parseUevent();
    void readFileValue(const std::string& folder, std::string_view attribute);

    struct Value {
        std::string_view attribute;
        std::string_view text;
    };
    std::string name_;
    std::string uevent_;                 // the uevent text, keys folded to lower case
    std::deque<std::string> fileTexts_;  // files read one by one; a deque keeps views valid
    std::vector<Value> values_;          // views into uevent_ and fileTexts_
};
