/*
 * Answers battery driver requests from snapshots of the power_supply class. A device set turns
 * member indexes into folder paths, openDevice finds the supply behind such a path, and the device
 * then answers from the snapshot it was opened with. An enumeration starts at index 0, which fills
 * the list of paths, and a device's tag is asked for first, because information and status are
 * refused without it. The driver and its device sets share one PowerSupplyClass by reference, so
 * it has to outlive them.
 */
#include "platform/linux/LinuxBatteryDriver.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/linux/BatteryReading.h"
#include "platform/linux/BatteryUniqueId.h"
#include "platform/linux/SupplyText.h"

namespace {

// The battery supplies of one snapshot of the class, as device interfaces.
class LinuxBatteryDeviceSet : public BatteryDeviceSet {
  public:
    explicit LinuxBatteryDeviceSet(PowerSupplyClass& supplies) : supplies_(supplies) {}

    // A later index only looks at the list that the last index 0 made. With two batteries, 0 and 1
    // give Found and 2 gives NoMoreItems; a class that cannot be listed or a negative index gives
    // Failed.
    Enumeration enumerateInterface(int memberIndex) override {
        if (memberIndex == 0 && !rescan()) {
            return Enumeration::Failed;
        }
        if (memberIndex < 0) {
            return Enumeration::Failed;
        }
        return static_cast<std::size_t>(memberIndex) < paths_.size() ? Enumeration::Found
                                                                     : Enumeration::NoMoreItems;
    }

    bool devicePathSize(int memberIndex, std::uint32_t& bytes) override {
        if (!valid(memberIndex)) {
            return false;
        }
        // Counts the terminating zero that devicePath copies too: "/sys/class/power_supply/BAT0"
        // has 28 characters and needs 29 bytes.
        bytes = static_cast<std::uint32_t>(paths_[memberIndex].size() + 1);
        return true;
    }

    bool devicePath(int memberIndex, std::span<char> buffer) override {
        // A larger buffer is accepted; one that is too small is left untouched.
        if (!valid(memberIndex) || buffer.size() < paths_[memberIndex].size() + 1) {
            return false;
        }
        const std::string& path = paths_[memberIndex];
        std::memcpy(buffer.data(), path.c_str(), path.size() + 1);
        return true;
    }

  private:
    bool valid(int memberIndex) const {
        return memberIndex >= 0 && static_cast<std::size_t>(memberIndex) < paths_.size();
    }

    // Lists the battery supplies anew, once per query.
    bool rescan() {
        // Cleared before the listing is checked, so after a failure no path of an earlier query
        // can still be fetched.
        paths_.clear();
        const std::shared_ptr<const ClassSnapshot> snapshot = supplies_.snapshot();
        if (!snapshot->listed) {
            return false;
        }
        for (const ClassSnapshot::Supply& supply : snapshot->supplies) {
            if (isSlotBattery(supply.role)) {
                paths_.push_back(supplies_.root() + '/' + supply.name);
            }
        }
        return true;
    }

    PowerSupplyClass& supplies_;
    std::vector<std::string> paths_;
};

constexpr std::uint32_t fnvOffset = 2166136261u;
constexpr std::uint32_t fnvPrime = 16777619u;

// One FNV-1a step per byte, chained through hash so that several texts give one value. The cast
// keeps bytes above 0x7F from being sign-extended, and the unsigned multiplication wraps around as
// the hash expects.
std::uint32_t hashText(std::uint32_t hash, std::string_view text) {
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * fnvPrime;
    }
    return (hash ^ 0xFFu) * fnvPrime;  // a separator, so "ab"+"c" differs from "a"+"bc"
}

void writeChemistry(std::optional<std::string_view> technology, std::uint8_t chemistry[4]) {
    // Stays four zero bytes when the technology is missing or matches none of the names below.
    // Each code is exactly four characters, copied without its terminator.
    const char* code = "\0\0\0\0";
    if (technology) {
        if (*technology == "Li-ion" || *technology == "Li-poly" || *technology == "LiFe" ||
            *technology == "LiMn") {
            code = "LION";
        } else if (*technology == "NiMH") {
            code = "NiMH";
        } else if (*technology == "NiCd") {
            code = "NiCd";
        }
    }
    std::memcpy(chemistry, code, 4);
}

class LinuxBatteryDevice : public BatteryDevice {
  public:
    // The battery supply of a class snapshot, which stays alive with the device.
    LinuxBatteryDevice(std::shared_ptr<const ClassSnapshot> snapshot,
                       const ClassSnapshot::Supply& supply, std::string folder)
        : snapshot_(std::move(snapshot)),
          supply_(*supply.attributes),
          folder_(std::move(folder)),
          lineStatus_(snapshot_->lineStatus),
          ups_(supply_.text("type") == "UPS") {
        // An empty bay has no reading in the snapshot, so tag_ stays 0 and every request on the
        // device is refused.
        if (supply.battery) {
            battery_ = *supply.battery;
            std::uint32_t hash = fnvOffset;
            // A missing attribute is hashed as an empty text, so its place still counts. The same
            // three texts give the same tag each time the device is opened, which lets a caller
            // recognise the pack.
            for (const char* attribute : {"manufacturer", "model_name", "serial_number"}) {
                hash = hashText(hash, supply_.text(attribute).value_or(""));
            }
            // Zero is reserved for the empty bay, so a hash that comes out as 0 becomes 1.
            tag_ = hash == 0 ? 1 : hash;
        }
    }

    bool queryTag(std::uint32_t, std::uint32_t& tag) override {
        if (tag_ == 0) {
            return false;  // the bay holds no battery
        }
        tag = tag_;
        return true;
    }

    bool queryInformation(std::uint32_t tag, BatteryInformationLevel level,
                          std::span<std::byte> out) override {
        // Zero is tested on its own because it would equal the tag_ of an empty bay.
        if (tag == 0 || tag != tag_) {
            return false;
        }
        using Level = BatteryInformationLevel;
        switch (level) {
            case Level::BatteryManufactureName:
                return text(out, supply_.text("manufacturer"));
            case Level::BatteryDeviceName:
                return text(out, supply_.text("model_name"));
            case Level::BatterySerialNumber:
                return text(out, supply_.text("serial_number"));
            case Level::BatteryUniqueID:
                return uniqueId(out);
            case Level::BatteryEstimatedTime:
                return put(out, battery_.estimatedTime);
            case Level::BatteryInformation:
                return put(out, information());
            case Level::BatteryManufactureDate:
                return manufactureDate(out);
            case Level::BatteryTemperature:
                return temperature(out);
            // Not answered: it leaves the switch for the failure below.
            case Level::BatteryGranularityInformation:
                break;
        }
        return false;
    }

    bool queryStatus(std::uint32_t tag, BatteryStatus& out) override {
        if (tag == 0 || tag != tag_) {
            return false;
        }
        out.PowerState = 0;
        // The line state is that of the whole class, while the bits below come from this battery
        // alone. Charging on mains gives 1 | 4 = 5, discharging while critical 2 | 8 = 10, and an
        // idle battery sets neither the charging nor the discharging bit.
        if (lineStatus_ == AC_LINE_ONLINE) {
            out.PowerState |= BATTERY_POWER_ON_LINE;
        }
        if (battery_.state == BatteryReading::State::Discharging) {
            out.PowerState |= BATTERY_DISCHARGING;
        } else if (battery_.state == BatteryReading::State::Charging) {
            out.PowerState |= BATTERY_CHARGING;
        }
        if (battery_.critical) {
            out.PowerState |= BATTERY_CRITICAL;
        }
        out.Capacity = battery_.remaining;
        out.Voltage = battery_.voltage;
        out.Rate = battery_.rate;
        return true;
    }

  private:
    // The size must match exactly, so a buffer that is too large is refused as well. Copying bytes
    // avoids any demand on the alignment of out.
    template <typename T>
    static bool put(std::span<std::byte> out, const T& value) {
        if (out.size() != sizeof value) {
            return false;
        }
        std::memcpy(out.data(), &value, sizeof value);
        return true;
    }

    // Fails when nothing is left after cleaning. The whole array is copied, so out must be
    // batteryTextUnits units of two bytes long, however short the text is.
    static bool text(std::span<std::byte> out, std::optional<std::string_view> raw) {
        char16_t units[batteryTextUnits];
        if (!raw || cleanSupplyText(*raw, units) == 0) {
            return false;
        }
        return put(out, units);
    }

    // Has no failure for empty texts, unlike text(): folder_ is handed over so that an identifier
    // can be made from the supply's name and device link when maker, model and serial are all
    // empty.
    bool uniqueId(std::span<std::byte> out) const {
        char16_t units[batteryTextUnits];
        batteryUniqueId(supply_, folder_, units);
        return put(out, units);
    }

    BatteryInformation information() const {
        // Zeroed first, so the fields that are not set below, such as DefaultAlert2, read as 0.
        BatteryInformation info{};
        info.Capabilities = BATTERY_SYSTEM_BATTERY;
        if (battery_.relative) {
            info.Capabilities |= BATTERY_CAPACITY_RELATIVE;
        }
        if (ups_) {
            info.Capabilities |= BATTERY_IS_SHORT_TERM;
        }
        info.Technology = 1;
        writeChemistry(supply_.text("technology"), info.Chemistry);
        info.DesignedCapacity = battery_.designedCapacity;
        info.FullChargedCapacity = battery_.fullChargedCapacity;
        info.DefaultAlert1 = battery_.alarm;
        const std::optional<std::int64_t> cycles = supply_.count("cycle_count");
        // A count beyond 32 bits is reported as 0, like a missing one, instead of being cut to a
        // misleading number.
        info.CycleCount = cycles && *cycles <= UINT32_MAX ? static_cast<std::uint32_t>(*cycles) : 0;
        return info;
    }

    bool manufactureDate(std::span<std::byte> out) const {
        const std::optional<std::int64_t> year = supply_.count("manufacture_year");
        const std::optional<std::int64_t> month = supply_.count("manufacture_month");
        const std::optional<std::int64_t> day = supply_.count("manufacture_day");
        // All three parts are needed, and these limits make the narrowing casts below lossless.
        if (!year || !month || !day || *year < 1 || *year > 65535 || *month < 1 || *month > 12 ||
            *day < 1 || *day > 31) {
            return false;
        }
        const BatteryManufactureDate date{static_cast<std::uint8_t>(*day),
                                          static_cast<std::uint8_t>(*month),
                                          static_cast<std::uint16_t>(*year)};
        return put(out, date);
    }

    bool temperature(std::span<std::byte> out) const {
        const std::optional<std::int64_t> celsiusTenths = supply_.integer("temp");
        // Below absolute zero or beyond any battery is a bad reading.
        if (!celsiusTenths || *celsiusTenths < -2731 || *celsiusTenths > 100000) {
            return false;
        }
        // Computed in hundredths to keep the .15 of 273.15, with 5 added to round: 25.0 °C is 250,
        // and (2500 + 27315 + 5) / 10 = 2982, or 298.2 K. The lowest accepted value, -2731, gives
        // 1, so the cast never sees a negative number.
        const auto kelvinTenths =
            static_cast<std::uint32_t>((*celsiusTenths * 10 + 27315 + 5) / 10);
        return put(out, kelvinTenths);
    }

    // Has to stay declared before lineStatus_, which is initialised through this member because
    // the constructor's parameter is empty after the move. It also keeps alive the attributes that
    // supply_ refers to.
    std::shared_ptr<const ClassSnapshot> snapshot_;
    const SupplySnapshot& supply_;
    std::string folder_;
    std::uint8_t lineStatus_;
    bool ups_;
    BatteryReading battery_;
    std::uint32_t tag_ = 0;  // 0: the bay holds no battery
};

}  // namespace

LinuxBatteryDriver::LinuxBatteryDriver(PowerSupplyClass& supplies) : supplies_(supplies) {}

// Relies on own_ being declared before supplies_, so that the object exists when the reference is
// bound to it. With the other constructor own_ stays null.
LinuxBatteryDriver::LinuxBatteryDriver(std::string root)
    : own_(std::make_unique<PowerSupplyClass>(std::move(root))), supplies_(*own_) {}

std::unique_ptr<BatterySnapshot> LinuxBatteryDriver::takeSnapshot() {
    return supplies_.takeSnapshot();
}

void LinuxBatteryDriver::takeSnapshotThen(void (*then)(WindowHandle), WindowHandle window) {
    supplies_.takeSnapshotThen(then, window);
}

std::unique_ptr<BatteryDeviceSet> LinuxBatteryDriver::createDeviceSet(WindowHandle) {
    // Opened only to test that the folder can be read, so that an unreadable class fails here and
    // not at the first enumeration.
    DIR* dir = ::opendir(supplies_.root().c_str());
    if (dir == nullptr) {
        return nullptr;
    }
    ::closedir(dir);
    // A new set is a query of its own (the information window's look, a run's start): its
    // first snapshot reads the alarms anew.
    supplies_.freshAlarmWanted();
    return std::make_unique<LinuxBatteryDeviceSet>(supplies_);
}

// The part before the last slash must equal the root character for character, as in the paths the
// device set builds. A trailing slash or another spelling of the same folder gives null. The path
// itself must not be null.
std::unique_ptr<BatteryDevice> LinuxBatteryDriver::openDevice(const char* path) {
    const std::string_view text = path;
    const std::size_t slash = text.find_last_of('/');
    if (slash == std::string_view::npos || text.substr(0, slash) != supplies_.root()) {
        return nullptr;
    }
    std::shared_ptr<const ClassSnapshot> snapshot = supplies_.snapshot();
    // A snapshot whose listing failed holds no supplies, so that case ends in null here too.
    const ClassSnapshot::Supply* supply = snapshot->find(text.substr(slash + 1));
    if (supply == nullptr || !isSlotBattery(supply->role)) {
        return nullptr;  // gone, or never a battery
    }
    // Moving the shared pointer does not move the snapshot it points to, so supply stays valid
    // while the device is built.
    return std::make_unique<LinuxBatteryDevice>(std::move(snapshot), *supply, std::string(text));
}
