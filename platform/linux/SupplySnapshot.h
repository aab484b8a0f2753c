#pragma once

#include <cstdint>
#include <deque>
#include <map>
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

// What a supply's folder holds that cannot change while the supply exists, and ACPI's alarm
// as last read: remembered from one snapshot to the next by the reader of the class, for as
// long as the class's listing shows the same supply (the same name and inode).
struct SupplyLayout {
    std::uint64_t inode = 0;  // the class folder's entry for the supply
    // Older kernels: the wanted attributes that are files of their own, and the `type`
    // file's text; listed once.
    bool listed = false;
    std::vector<std::string_view> files;  // names from wantedAttributes
    bool typeRead = false;
    std::optional<std::string> type;
    // ACPI's alarm: its text (nothing when it could not be read), when it was read on the
    // snapshot clock, and the pack it was read for (maker, model and serial).
    bool alarmRead = false;
    std::optional<std::string> alarm;
    std::int64_t alarmReadMs = 0;
    std::string alarmPack;
};

// What the reader of a class remembers of its supplies, by name.
using SupplyLayouts = std::map<std::string, SupplyLayout, std::less<>>;

// How a snapshot is taken: the moment on a steady clock in milliseconds, and whether ACPI's
// alarm is read anew whatever its age (a query that a person asked for).
struct SnapshotMoment {
    std::int64_t nowMs = 0;
    bool freshAlarm = true;
};

// ACPI's alarm changes only when something writes the trip point, while each read of it is
// a query of the embedded controller: a remembered alarm serves for this long.
inline constexpr std::int64_t alarmRereadMs = 60000;

// Every attribute of one power supply that the battery mapping uses, read at one moment:
// the supply's `uevent` (one read, one consistent set of values) plus the attribute files
// that the uevent leaves out, such as ACPI's `alarm`. A uevent with TYPE carries every
// property of the class, so beside it only `alarm` is opened (for batteries, at most once
// per alarmRereadMs unless the moment asks for a fresh one); without TYPE (older kernels)
// or without a uevent, the folder's listing (taken once, see SupplyLayout) says which files
// to read, and no file it does not show is opened. A missing or unreadable attribute has no
// value.
class SupplySnapshot {
  public:
    SupplySnapshot() = default;
    // Its values are views into its own buffers: a copy would point into another's.
    SupplySnapshot(const SupplySnapshot&) = delete;
    SupplySnapshot& operator=(const SupplySnapshot&) = delete;

    // Reads the supply in folder, with nothing remembered. False when neither its uevent
    // nor its folder can be read (the supply vanished); then the snapshot holds nothing.
    bool load(const std::string& folder);

    // Reads the supply name in the open class folder classFd, with what layout remembers
    // of it, and updates layout. A remembered file that is no longer there makes it list
    // the folder anew.
    bool load(int classFd, const std::string& name, SupplyLayout& layout,
              const SnapshotMoment& moment);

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
    enum class Load { Done, Vanished, Stale };
    Load loadOnce(int classFd, SupplyLayout& layout, const SnapshotMoment& moment);
    void clear();
    void parseUevent();
    // Reads an attribute file of the supply; false when it is not there (ENOENT, ENOTDIR).
    bool readFileValue(int classFd, std::string_view attribute);
    // Adds ACPI's alarm, read anew or as remembered; false when a listed alarm is gone.
    bool readAlarm(int classFd, SupplyLayout& layout, const SnapshotMoment& moment, bool listed);
    void addValue(std::string_view attribute, std::string text);

    struct Value {
        std::string_view attribute;
        std::string_view text;
    };
    std::string name_;
    std::string uevent_;                 // the uevent text, keys folded to lower case
    std::deque<std::string> fileTexts_;  // files read one by one; a deque keeps views valid
    std::vector<Value> values_;          // views into uevent_ and fileTexts_
};
