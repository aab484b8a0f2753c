#include "platform/linux/BatteryReading.h"

#include <cmath>
#include <string_view>

#include "platform/SystemPowerStatus.h"
#include "platform/linux/SupplySnapshot.h"

namespace {

constexpr double minimumEnergyMwh = 10.0;    // below 0.01 Wh a capacity counts as missing
constexpr double minimumRateMw = 10.0;       // below 0.01 W a battery is idle
constexpr double maximumRateMw = 300000.0;   // above 300 W a rate is a bad reading
constexpr double maximumRelativeRate = 1e6;  // percent per hour
constexpr double minimumDesignVoltageUv = 1000000.0;
constexpr double criticalPercent = 5.0;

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

// One design voltage per battery, in UPower's order, for turning charge into energy.
std::optional<double> designVoltage(const SupplySnapshot& s) {
    for (const char* attribute : {"voltage_max_design", "voltage_min_design", "voltage_now"}) {
        const std::optional<std::int64_t> microvolts = s.count(attribute);
        if (microvolts && static_cast<double>(*microvolts) > minimumDesignVoltageUv) {
            return static_cast<double>(*microvolts);
        }
    }
    return std::nullopt;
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
    if (*text == "Empty") {
        return Status::Empty;
    }
    return Status::Unknown;
}

}  // namespace

std::optional<std::uint32_t> toRecord(std::optional<double> value) {
    if (!value || !std::isfinite(*value) || *value < 0.0 || *value >= 4294967294.5) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(std::lround(*value));
}

BatteryReading readBattery(const SupplySnapshot& s, std::uint8_t lineStatus) {
    BatteryReading reading;
    const std::optional<std::int64_t> capacityPercent = s.count("capacity");
    std::optional<double> percentAttribute;
    if (capacityPercent) {
        // Over-full packs report more than 100 %.
        percentAttribute = std::min<double>(static_cast<double>(*capacityPercent), 100.0);
    }

    // The energy family when energy_full is usable, else the charge family; a charge battery
    // with no usable voltage is reported in percent rather than with a guessed voltage.
    const Scale energy{1.0 / 1000.0};
    const bool hasCharge =
        s.count("charge_full") || s.count("charge_full_design") || s.count("charge_now");
    const bool hasEnergy =
        s.count("energy_full") || s.count("energy_full_design") || s.count("energy_now");
    const std::optional<double> voltageUv = designVoltage(s);

    std::optional<double> full;
    std::optional<double> design;
    std::optional<double> remaining;
    std::optional<double> rateMagnitude;
    std::optional<double> alarm;
    std::optional<std::int64_t> rawRate;

    if (usable(energy(s.count("energy_full"))) || (hasEnergy && !hasCharge)) {
        full = usable(energy(s.count("energy_full")));
        design = energy(s.count("energy_full_design"));
        remaining = usable(energy(s.count("energy_now")));
        if (!remaining) {
            remaining = usable(energy(s.count("energy_avg")));
        }
        if (!remaining) {
            remaining = energy(s.count("energy_now"));
        }
        rawRate = s.integer("power_now");
        alarm = energy(s.count("alarm"));
        if (rawRate) {
            rateMagnitude = std::fabs(static_cast<double>(*rawRate)) / 1000.0;
        }
    } else if (hasCharge && voltageUv) {
        const Scale charge{*voltageUv / 1e9};
        full = usable(charge(s.count("charge_full")));
        design = charge(s.count("charge_full_design"));
        remaining = charge(s.count("charge_now"));
        rawRate = s.integer("current_now");
        alarm = charge(s.count("alarm"));
        if (rawRate) {
            rateMagnitude = std::fabs(static_cast<double>(*rawRate)) * *voltageUv / 1e9;
        }
    } else if (hasCharge || capacityPercent) {
        // Percent only: full is 100 and the rate, when the charge tells it, is percent/hour.
        reading.relative = true;
        full = design = 100.0;
        const std::optional<std::int64_t> chargeFull = s.count("charge_full");
        const std::optional<std::int64_t> chargeNow = s.count("charge_now");
        remaining = percentAttribute;
        if (!remaining && chargeFull && *chargeFull > 0 && chargeNow) {
            remaining = std::min(
                100.0, 100.0 * static_cast<double>(*chargeNow) / static_cast<double>(*chargeFull));
        }
        rawRate = s.integer("current_now");
        if (rawRate && chargeFull && *chargeFull > 0) {
            rateMagnitude =
                100.0 * std::fabs(static_cast<double>(*rawRate)) / static_cast<double>(*chargeFull);
        }
    }

    if (!full) {
        full = usable(design);
    }
    // Infer the remaining energy from the percentage when the driver gives none.
    if (!reading.relative && (!remaining || *remaining < minimumEnergyMwh) && full &&
        percentAttribute && *percentAttribute > 0.0) {
        remaining = *full * *percentAttribute / 100.0;
    }
    // QUIRK: packs can report more remaining than full (i3/i3#775); raise full to it.
    if (full && remaining && *remaining > *full) {
        full = remaining;
    }
    if (rateMagnitude &&
        !(*rateMagnitude <= (reading.relative ? maximumRelativeRate : maximumRateMw))) {
        rateMagnitude.reset();  // UPower discards such readings too
    }

    reading.designedCapacity = toRecord(design).value_or(0);
    reading.fullChargedCapacity = toRecord(full).value_or(0);
    reading.remaining = toRecord(remaining).value_or(BATTERY_UNKNOWN_CAPACITY);
    reading.alarm = reading.relative ? 0 : toRecord(alarm).value_or(0);
    if (std::optional<std::int64_t> mv = s.count("voltage_now")) {
        reading.voltage =
            toRecord(static_cast<double>(*mv) / 1000.0).value_or(BATTERY_UNKNOWN_VOLTAGE);
    } else if (std::optional<std::int64_t> avg = s.count("voltage_avg")) {
        reading.voltage =
            toRecord(static_cast<double>(*avg) / 1000.0).value_or(BATTERY_UNKNOWN_VOLTAGE);
    }

    if (percentAttribute) {
        reading.percent = percentAttribute;
    } else if (reading.fullChargedCapacity > 0 && reading.remaining != BATTERY_UNKNOWN_CAPACITY) {
        reading.percent = std::min(100.0, 100.0 * reading.remaining / reading.fullChargedCapacity);
    }

    // The rate's magnitude comes from the driver, its sign from `status`: drivers disagree
    // on the sign (ACPI is never negative, qcom_battmgr is negative while discharging).
    const Status status = parseStatus(s.text("status"));
    const double threshold = reading.relative ? 0.0 : minimumRateMw;
    switch (status) {
        case Status::Charging:
            reading.state = BatteryReading::State::Charging;
            break;
        case Status::Discharging:
            reading.state = BatteryReading::State::Discharging;
            break;
        case Status::Full:
        case Status::NotCharging:
            rateMagnitude = 0.0;  // a residual current or the system load, not a drain
            break;
        case Status::Empty:
            rateMagnitude = 0.0;
            if (lineStatus == AC_LINE_OFFLINE) {
                reading.state = BatteryReading::State::Discharging;
            }
            break;
        case Status::Unknown:
            // QUIRK: idle second packs and packs held at a charge threshold read "Unknown"
            // with a rate of 0 (dual-battery ThinkPads, i3pystatus#156).
            if (rateMagnitude && *rateMagnitude > threshold &&
                (*rawRate < 0 || lineStatus == AC_LINE_OFFLINE)) {
                reading.state = BatteryReading::State::Discharging;
            } else if (rateMagnitude) {
                rateMagnitude = 0.0;
            }
            break;
    }
    if (rateMagnitude) {
        const double signedRate =
            reading.state == BatteryReading::State::Discharging ? -*rateMagnitude : *rateMagnitude;
        reading.rate = static_cast<std::int32_t>(std::lround(signedRate));
        if (reading.state == BatteryReading::State::Idle) {
            reading.rate = 0;
        }
    }

    const std::optional<std::string_view> level = s.text("capacity_level");
    reading.critical =
        (level && *level == "Critical") || (reading.state == BatteryReading::State::Discharging &&
                                            reading.percent && *reading.percent <= criticalPercent);

    if (reading.state == BatteryReading::State::Discharging) {
        std::optional<std::int64_t> seconds = s.count("time_to_empty_now");
        if (!seconds || *seconds == 0) {
            seconds = s.count("time_to_empty_avg");
        }
        if (seconds && *seconds > 0) {
            reading.estimatedTime =
                toRecord(static_cast<double>(*seconds)).value_or(BATTERY_UNKNOWN_TIME);
        } else if (reading.rate != BATTERY_UNKNOWN_RATE && -reading.rate > threshold &&
                   reading.remaining != BATTERY_UNKNOWN_CAPACITY) {
            // From the record's own values, so that a reader of the records gets the same.
            reading.estimatedTime =
                toRecord(3600.0 * reading.remaining / -reading.rate).value_or(BATTERY_UNKNOWN_TIME);
        }
    }
    return reading;
}
