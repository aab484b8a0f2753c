#include "platform/linux/BatteryReading.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/SystemPowerStatus.h"
#include "platform/linux/SupplySnapshot.h"

namespace {

constexpr double minimumEnergyMwh = 10.0;    // below 0.01 Wh a capacity counts as missing
constexpr double maximumRateMw = 300000.0;   // above 300 W a rate is a bad reading
constexpr double maximumRelativeRate = 1e6;  // percent per hour
constexpr double minimumDesignVoltageUv = 1000000.0;
constexpr double criticalPercent = 5.0;

// The class prints every value from a C int, so one beyond a 32-bit int's range is no
// reading but a driver's fault (2147483648000 µV is no voltage): unknown, as an unreadable
// value is. Every attribute read here passes through these two, before any scaling.
std::optional<std::int64_t> inKernelRange(std::optional<std::int64_t> value) {
    if (!value || *value < INT32_MIN || *value > INT32_MAX) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> count(const SupplySnapshot& s, std::string_view attribute) {
    return inKernelRange(s.count(attribute));
}

std::optional<std::int64_t> integer(const SupplySnapshot& s, std::string_view attribute) {
    return inKernelRange(s.integer(attribute));
}

// A battery's capacities and rate in the family its driver reports (energy, or charge
// turned into energy, or percent), before they become record values.
struct Family {
    bool relative = false;                // percent, not mWh and mW
    std::optional<double> design;         // mWh (or percent)
    std::optional<double> full;           // mWh (or percent)
    std::optional<double> remaining;      // mWh (or percent)
    std::optional<double> alarm;          // mWh
    std::optional<double> rateMagnitude;  // mW (or percent per hour)
    std::optional<std::int64_t> rawRate;  // as the driver printed it, with its own sign
};

// Scales energy (µWh) or charge (µAh, times the design voltage in µV) to mWh.
struct Scale {
    double factor;  // mWh per raw unit

    std::optional<double> operator()(std::optional<std::int64_t> raw) const {
        if (!raw) {
            return std::nullopt;
        }
        return static_cast<double>(*raw) * factor;
    }
};

std::optional<double> usable(std::optional<double> mwh) {
    return mwh && *mwh >= minimumEnergyMwh ? mwh : std::nullopt;
}

bool hasAny(const SupplySnapshot& s, std::initializer_list<const char*> attributes) {
    for (const char* attribute : attributes) {
        if (count(s, attribute)) {
            return true;
        }
    }
    return false;
}

// One design voltage per battery, in UPower's order, for turning charge into energy.
std::optional<double> designVoltage(const SupplySnapshot& s) {
    for (const char* attribute : {"voltage_max_design", "voltage_min_design", "voltage_now"}) {
        const std::optional<std::int64_t> microvolts = count(s, attribute);
        if (microvolts && static_cast<double>(*microvolts) > minimumDesignVoltageUv) {
            return static_cast<double>(*microvolts);
        }
    }
    return std::nullopt;
}

Family energyFamily(const SupplySnapshot& s) {
    const Scale energy{1.0 / 1000.0};
    Family f;
    f.full = usable(energy(count(s, "energy_full")));
    f.design = energy(count(s, "energy_full_design"));
    // QUIRK: a drained ThinkPad pack reads energy_now 0 (enkore/i3pystatus#156), which is
    // real, while some fuel gauges leave energy_now at 0 and report energy_avg instead.
    f.remaining = usable(energy(count(s, "energy_now")));
    if (!f.remaining) {
        f.remaining = usable(energy(count(s, "energy_avg")));
    }
    if (!f.remaining) {
        f.remaining = energy(count(s, "energy_now"));
    }
    f.alarm = energy(count(s, "alarm"));
    // Energy batteries give power_now; current_now on them is not a rate in mW.
    f.rawRate = integer(s, "power_now");
    if (f.rawRate) {
        f.rateMagnitude = std::fabs(static_cast<double>(*f.rawRate)) / 1000.0;
    }
    return f;
}

Family chargeFamily(const SupplySnapshot& s, double voltageUv) {
    const Scale charge{voltageUv / 1e9};
    Family f;
    f.full = usable(charge(count(s, "charge_full")));
    f.design = charge(count(s, "charge_full_design"));
    f.remaining = charge(count(s, "charge_now"));
    f.alarm = charge(count(s, "alarm"));
    f.rawRate = integer(s, "current_now");
    if (f.rawRate) {
        f.rateMagnitude = std::fabs(static_cast<double>(*f.rawRate)) * voltageUv / 1e9;
    }
    return f;
}

// Full is 100 and the rate, when the charge tells it, is percent per hour.
Family percentFamily(const SupplySnapshot& s, std::optional<double> percentAttribute) {
    Family f;
    f.relative = true;
    f.full = f.design = 100.0;
    const std::optional<std::int64_t> chargeFull = count(s, "charge_full");
    const std::optional<std::int64_t> chargeNow = count(s, "charge_now");
    f.remaining = percentAttribute;
    if (!f.remaining && chargeFull && *chargeFull > 0 && chargeNow) {
        f.remaining = std::min(
            100.0, 100.0 * static_cast<double>(*chargeNow) / static_cast<double>(*chargeFull));
    }
    f.rawRate = integer(s, "current_now");
    if (f.rawRate && chargeFull && *chargeFull > 0) {
        f.rateMagnitude =
            100.0 * std::fabs(static_cast<double>(*f.rawRate)) / static_cast<double>(*chargeFull);
    }
    return f;
}

// The energy family when energy_full is usable, else the charge family; a charge battery
// with no usable voltage is reported in percent rather than with a guessed voltage.
Family readFamily(const SupplySnapshot& s, std::optional<double> percentAttribute) {
    const bool hasCharge = hasAny(s, {"charge_full", "charge_full_design", "charge_now"});
    const bool hasEnergy = hasAny(s, {"energy_full", "energy_full_design", "energy_now"});
    if (usable(Scale{1.0 / 1000.0}(count(s, "energy_full"))) || (hasEnergy && !hasCharge)) {
        return energyFamily(s);
    }
    if (const std::optional<double> voltageUv = designVoltage(s); hasCharge && voltageUv) {
        return chargeFamily(s, *voltageUv);
    }
    if (hasCharge || percentAttribute) {
        return percentFamily(s, percentAttribute);
    }
    return Family{};
}

// The information class's capacities and the status's remaining capacity.
void fillCapacities(Family& f, std::optional<double> percentAttribute, BatteryReading& reading) {
    // QUIRK: firmware that reports energy_full or charge_full as 0 (the ACPI driver drops
    // such values): the design capacity stands in for it.
    if (!f.full) {
        f.full = usable(f.design);
    }
    // QUIRK: drivers without energy_now or charge_now, such as ARM fuel gauges that give
    // only `capacity`: the remaining energy is inferred from the percentage.
    if (!f.relative && (!f.remaining || *f.remaining < minimumEnergyMwh) && f.full &&
        percentAttribute && *percentAttribute > 0.0) {
        f.remaining = *f.full * *percentAttribute / 100.0;
    }
    // QUIRK: packs can report more remaining than full (i3/i3#775); raise full to it.
    if (f.full && f.remaining && *f.remaining > *f.full) {
        f.full = f.remaining;
    }
    reading.relative = f.relative;
    reading.designedCapacity = toRecord(f.design).value_or(0);
    reading.fullChargedCapacity = toRecord(f.full).value_or(0);
    reading.remaining = toRecord(f.remaining).value_or(BATTERY_UNKNOWN_CAPACITY);
    reading.alarm = f.relative ? 0 : toRecord(f.alarm).value_or(0);
}

std::optional<double> readPercent(std::optional<double> percentAttribute,
                                  const BatteryReading& reading) {
    if (percentAttribute) {
        return percentAttribute;
    }
    if (reading.fullChargedCapacity > 0 && reading.remaining != BATTERY_UNKNOWN_CAPACITY) {
        return std::min(100.0, 100.0 * reading.remaining / reading.fullChargedCapacity);
    }
    return std::nullopt;
}

std::uint32_t readVoltage(const SupplySnapshot& s) {
    std::optional<std::int64_t> microvolts = count(s, "voltage_now");
    if (!microvolts) {
        microvolts = count(s, "voltage_avg");
    }
    if (!microvolts) {
        return BATTERY_UNKNOWN_VOLTAGE;
    }
    return toRecord(static_cast<double>(*microvolts) / 1000.0).value_or(BATTERY_UNKNOWN_VOLTAGE);
}

enum class Status { Unknown, Charging, Discharging, Full, NotCharging, Empty };

Status parseStatus(std::optional<std::string_view> text) {
    if (!text) {
        return Status::Unknown;
    }
    if (*text == "Charging") {
        return Status::Charging;
    }
    if (*text == "Discharging") {
        return Status::Discharging;
    }
    if (*text == "Full") {
        return Status::Full;
    }
    if (*text == "Not charging") {
        return Status::NotCharging;
    }
    // QUIRK: "Empty" is no kernel value, but some out-of-tree drivers print it (UPower
    // accepts it too).
    if (*text == "Empty") {
        return Status::Empty;
    }
    return Status::Unknown;
}

// The status's charging or discharging state and its signed rate.
void fillPowerState(const SupplySnapshot& s, std::uint8_t lineStatus, Family& f,
                    BatteryReading& reading) {
    // QUIRK: a rate above 300 W is a bad reading of the sensor (UPower discards them too).
    if (f.rateMagnitude &&
        !(*f.rateMagnitude <= (f.relative ? maximumRelativeRate : maximumRateMw))) {
        f.rateMagnitude.reset();
    }
    // A missing rate attribute stays unknown whatever the status; a present one is set to 0
    // where the status says that no charge flows.
    std::optional<double>& rate = f.rateMagnitude;
    const double threshold = f.relative ? 0.0 : minimumRateMw;
    switch (parseStatus(s.text("status"))) {
        case Status::Charging:
            reading.state = BatteryReading::State::Charging;
            break;
        case Status::Discharging:
            reading.state = BatteryReading::State::Discharging;
            break;
        case Status::Full:
        case Status::NotCharging:
            // QUIRK: full or threshold-held packs report a residual current (1 mA on
            // i3/i3status#191, 413 mA on Code-Hex/battery#8) or the system's load: no drain.
            if (rate) {
                rate = 0.0;
            }
            break;
        case Status::Empty:
            if (rate) {
                rate = 0.0;
            }
            if (lineStatus == AC_LINE_OFFLINE) {
                reading.state = BatteryReading::State::Discharging;
            }
            break;
        case Status::Unknown:
            // QUIRK: idle second packs and packs held at a charge threshold read "Unknown"
            // with a rate of 0 (dual-battery ThinkPads, i3pystatus#156); drivers that follow
            // the ABI give a negative rate while discharging.
            if (rate && *rate > threshold && (*f.rawRate < 0 || lineStatus == AC_LINE_OFFLINE)) {
                reading.state = BatteryReading::State::Discharging;
            } else if (rate) {
                rate = 0.0;
            }
            break;
    }
    if (!rate) {
        return;
    }
    // QUIRK: the sign comes from `status`, never from the driver: the ACPI driver is never
    // negative, qcom_battmgr (Snapdragon laptops) is negative while discharging.
    if (reading.state == BatteryReading::State::Idle) {
        reading.rate = 0;
    } else {
        const double signedRate =
            reading.state == BatteryReading::State::Discharging ? -*rate : *rate;
        reading.rate = static_cast<std::int32_t>(std::lround(signedRate));
    }
}

bool readCritical(const SupplySnapshot& s, const BatteryReading& reading) {
    const std::optional<std::string_view> level = s.text("capacity_level");
    return (level && *level == "Critical") ||
           (reading.state == BatteryReading::State::Discharging && reading.percent &&
            *reading.percent <= criticalPercent);
}

// The estimated time class: the fuel gauge's own estimate, else one from the record's own
// values, so that a reader of the records gets the same.
std::uint32_t readEstimatedTime(const SupplySnapshot& s, const BatteryReading& reading) {
    if (reading.state != BatteryReading::State::Discharging) {
        return BATTERY_UNKNOWN_TIME;
    }
    std::optional<std::int64_t> seconds = count(s, "time_to_empty_now");
    if (!seconds || *seconds == 0) {
        seconds = count(s, "time_to_empty_avg");
    }
    if (seconds && *seconds > 0) {
        return toRecord(static_cast<double>(*seconds)).value_or(BATTERY_UNKNOWN_TIME);
    }
    const double threshold = reading.relative ? 0.0 : minimumRateMw;
    if (reading.rate != BATTERY_UNKNOWN_RATE && -reading.rate > threshold &&
        reading.remaining != BATTERY_UNKNOWN_CAPACITY) {
        return toRecord(3600.0 * reading.remaining / -reading.rate).value_or(BATTERY_UNKNOWN_TIME);
    }
    return BATTERY_UNKNOWN_TIME;
}

}  // namespace

std::optional<std::uint32_t> toRecord(std::optional<double> value) {
    if (!value || !std::isfinite(*value) || *value < 0.0 || *value >= 4294967294.5) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(std::lround(*value));
}

BatteryReading readBattery(const SupplySnapshot& s, std::uint8_t lineStatus) {
    std::optional<double> percentAttribute;
    if (const std::optional<std::int64_t> capacity = count(s, "capacity")) {
        // QUIRK: over-full packs report more than 100 % (i3/i3#775).
        percentAttribute = std::min<double>(static_cast<double>(*capacity), 100.0);
    }
    BatteryReading reading;
    Family family = readFamily(s, percentAttribute);
    fillCapacities(family, percentAttribute, reading);
    reading.voltage = readVoltage(s);
    reading.percent = readPercent(percentAttribute, reading);
    fillPowerState(s, lineStatus, family, reading);
    reading.critical = readCritical(s, reading);
    reading.estimatedTime = readEstimatedTime(s, reading);
    return reading;
}
