/*
 * Merges the batteries of one power-supply snapshot into a single SystemPowerStatus. Capacities
 * and discharge rates are summed first; the percentage, the flag and the remaining times are then
 * derived from those sums, in that order, because the flag depends on the rounded percentage. A
 * failed listing leaves its error number behind for lastErrorText.
 */
#include "platform/linux/LinuxSystemPower.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/linux/BatteryReading.h"

namespace {

// 30000 mWh drained at 10000 mW gives 10800 s; a result toRecord yields no value for becomes
// BATTERY_LIFE_UNKNOWN. The caller keeps mw from being too small.
std::uint32_t lifeSeconds(double mwh, double mw) {
    return toRecord(3600.0 * mwh / mw).value_or(BATTERY_LIFE_UNKNOWN);
}

}  // namespace

LinuxSystemPower::LinuxSystemPower(PowerSupplyClass& supplies) : supplies_(supplies) {}

// supplies_ refers to the object own_ holds, so own_ must be initialised first, which the members'
// declaration order decides.
LinuxSystemPower::LinuxSystemPower(std::string root)
    : own_(std::make_unique<PowerSupplyClass>(std::move(root))), supplies_(*own_) {}

bool LinuxSystemPower::readStatus(SystemPowerStatus& status) {
    // Held until the end, since batteries points into this snapshot.
    const std::shared_ptr<const ClassSnapshot> snapshot = supplies_.snapshot();
    if (!snapshot->listed) {
        lastError_ = snapshot->listError;
        return false;
    }
    const std::uint8_t lineStatus = snapshot->lineStatus;
    std::vector<const BatteryReading*> batteries;
    for (const ClassSnapshot::Supply& supply : snapshot->supplies) {
        if (supply.battery) {
            batteries.push_back(&*supply.battery);
        }
    }

    // Complete as it stands for a machine without batteries; the flag is replaced below once there
    // is one.
    status = SystemPowerStatus{lineStatus, BATTERY_FLAG_NO_BATTERY, BATTERY_PERCENTAGE_UNKNOWN,
                               0,          BATTERY_LIFE_UNKNOWN,    BATTERY_LIFE_UNKNOWN};
    if (batteries.empty()) {
        return true;
    }

    double remainingSum = 0.0;
    double fullSum = 0.0;
    double dischargeSum = 0.0;
    double percentSum = 0.0;
    int percentCount = 0;
    bool charging = false;
    bool discharging = false;
    for (const BatteryReading* entry : batteries) {
        const BatteryReading& battery = *entry;
        charging = charging || battery.state == BatteryReading::State::Charging;
        discharging = discharging || battery.state == BatteryReading::State::Discharging;
        if (battery.percent) {
            percentSum += *battery.percent;
            ++percentCount;
        }
        // Such a battery has already counted towards the mean percentage, but can't join the sums.
        if (battery.relative || battery.fullChargedCapacity == 0 ||
            battery.remaining == BATTERY_UNKNOWN_CAPACITY) {
            continue;
        }
        remainingSum += battery.remaining;
        fullSum += battery.fullChargedCapacity;
        if (battery.state == BatteryReading::State::Discharging &&
            battery.rate != BATTERY_UNKNOWN_RATE) {
            dischargeSum += std::fabs(static_cast<double>(battery.rate));
        }
    }

    double percent = -1.0;
    if (fullSum > 0.0) {
        // Weighted by capacity: 10000 of 20000 and 30000 of 80000 give 40, where the plain mean
        // would be 43.75.
        percent = 100.0 * remainingSum / fullSum;
    } else if (percentCount > 0) {
        percent = percentSum / percentCount;
    }
    if (percent >= 0.0) {
        status.BatteryLifePercent =
            static_cast<std::uint8_t>(std::lround(std::min(percent, 100.0)));
    }

    if (status.BatteryLifePercent == BATTERY_PERCENTAGE_UNKNOWN && !charging && !discharging) {
        status.BatteryFlag = BATTERY_FLAG_UNKNOWN;
    } else {
        std::uint8_t flag = charging ? BATTERY_FLAG_CHARGING : 0;
        if (status.BatteryLifePercent != BATTERY_PERCENTAGE_UNKNOWN) {
            // Already rounded: 4.6 became 5 and counts as low. From 33 to 66 no level bit is set.
            const int p = status.BatteryLifePercent;
            // Critical alone below 5 %: the status panel reads the flag as a whole value, and
            // low | critical would read as neither.
            if (p > 66) {
                flag |= BATTERY_FLAG_HIGH;
            } else if (p < 5) {
                flag |= BATTERY_FLAG_CRITICAL;
            } else if (p < 33) {
                flag |= BATTERY_FLAG_LOW;
            }
        }
        status.BatteryFlag = flag;
    }

    // One charging battery suppresses both times, even while another discharges.
    if (lineStatus == AC_LINE_OFFLINE && discharging && !charging &&
        dischargeSum >= minimumRateMw) {
        status.BatteryLifeTime = lifeSeconds(remainingSum, dischargeSum);
        status.BatteryFullLifeTime = lifeSeconds(fullSum, dischargeSum);
    }
    return true;
}

std::string LinuxSystemPower::lastErrorText() {
    return supplies_.root() + ": " + std::strerror(lastError_);
}
