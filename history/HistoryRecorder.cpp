#include "history/HistoryRecorder.h"

#include <cmath>
#include <cstring>
#include <string>

#include "battery/BatterySlotSet.h"
#include "battery/DriverText.h"
#include "history/SleepRecorder.h"
#include "platform/ChargeLimits.h"
#include "platform/Clock.h"
#include "platform/Ports.h"

HistoryRecorderState historyRecorder;

namespace {

// Every UTF-16 unit of a driver text as up to three bytes, and the terminator.
constexpr std::size_t utf8TextBytes = batteryTextUnits * 3 + 1;

std::string utf8(const char16_t (&text)[batteryTextUnits]) {
    char bytes[utf8TextBytes];
    const std::size_t length = driverTextToUtf8(text, bytes, sizeof bytes);
    return std::string(bytes, length);
}

std::int32_t percentTenths(float percent) {
    const double tenths = std::round(static_cast<double>(percent) * 10.0);
    if (!(tenths > 0.0)) {
        return 0;  // also not a number
    }
    return tenths >= 1000.0 ? 1000 : static_cast<std::int32_t>(tenths);
}

// The minute's start of a UTC time, for times before 1970 too.
std::int64_t minuteStart(std::int64_t utc) {
    const std::int64_t second = utc % 60;
    return utc - (second < 0 ? second + 60 : second);
}

// Hands every pending minute to the store, unless it failed less than an hour ago.
void writePending() {
    HistoryRecorderState& state = historyRecorder;
    if (state.pending.empty()) {
        return;
    }
    const std::int32_t now = ports.clock->runClockMs();
    if (state.waiting &&
        static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(state.failedAtMs) <
            historyRetryMs) {
        return;
    }
    switch (ports.historyStore->write(state.pending)) {
        case HistoryWrite::Written:
            state.pending.clear();
            state.waiting = false;
            break;
        case HistoryWrite::Busy:
            break;  // kept for the next minute
        case HistoryWrite::Unavailable:
            state.waiting = true;
            state.failedAtMs = now;
            break;
    }
}

// The limit in effect of the pack with the reading's unique ID, if its thresholds can be
// read.
void addLimit(const std::vector<BatteryChargeLimit>& limits, HistoryBatteryReading& reading) {
    for (const BatteryChargeLimit& limit : limits) {
        if (limit.settable && limit.uniqueId == reading.uniqueId) {
            reading.hasLimit = true;
            reading.limit = limit.inEffect;
            return;
        }
    }
}

}  // namespace

bool historyReading(const SystemPowerStatus& power, const BatterySlotSet& slots, int slot,
                    HistoryBatteryReading& reading) {
    if (!slots.uniqueIdValid[slot]) {
        return false;  // a pack the history cannot tell from another
    }
    reading = HistoryBatteryReading{};
    reading.uniqueId = utf8(slots.uniqueId[slot]);
    if (reading.uniqueId.empty()) {
        return false;
    }
    if (slots.manufacturerNameValid[slot]) {
        reading.manufacturer = utf8(slots.manufacturerName[slot]);
    }
    if (slots.deviceNameValid[slot]) {
        reading.model = utf8(slots.deviceName[slot]);
    }
    if (slots.serialNumberValid[slot]) {
        reading.serialNumber = utf8(slots.serialNumber[slot]);
    }
    const BatteryInformation& info = slots.info[slot];
    // Relative units are no capacities in mWh.
    if (slots.infoValid[slot] && (info.Capabilities & BATTERY_CAPACITY_RELATIVE) == 0) {
        const auto* code = reinterpret_cast<const char*>(info.Chemistry);
        reading.chemistry.assign(code, strnlen(code, sizeof info.Chemistry));
        reading.hasCapacity = true;
        reading.designCapacity = info.DesignedCapacity;
        reading.fullCapacity = info.FullChargedCapacity;
        reading.cycleCount = info.CycleCount;
    }
    const BatteryStatus& status = slots.status[slot];
    if (slots.statusValid[slot] && status.Capacity != BATTERY_UNKNOWN_CAPACITY) {
        reading.hasCharge = true;
        reading.percentTenths = percentTenths(slots.percent[slot]);
        reading.remainingCapacity = status.Capacity;
        reading.rate = status.Rate == BATTERY_UNKNOWN_RATE ? 0 : status.Rate;
        reading.acLineStatus = power.ACLineStatus;
    }
    return reading.hasCapacity || reading.hasCharge;
}

void recordChargeReading(const SystemPowerStatus& power, const BatterySlotSet& slots) {
    if (!ports.historyStore) {
        return;
    }
    HistoryRecorderState& state = historyRecorder;
    const std::int64_t minute = minuteStart(ports.clock->utcSeconds());
    if (state.pending.empty() || state.pending.back().minuteStart != minute) {
        // The minute turned (or the clock was set): the finished ones go.
        writePending();
        if (state.pending.size() >= pendingMinutesBound) {
            state.pending.erase(state.pending.begin(),
                                state.pending.end() - (pendingMinutesBound - 1));
        }
        state.pending.push_back(HistoryMinute{minute, {}});
        recordSleepReading(power, slots, SleepMoment::Ordinary);
    } else {
        return;  // the minute's first reading stands, as the store keeps a minute's first row
    }
    // The thresholds are read once a minute, with the minute's first reading.
    const std::vector<BatteryChargeLimit> limits =
        ports.chargeLimits ? ports.chargeLimits->inEffect() : std::vector<BatteryChargeLimit>{};
    std::vector<HistoryBatteryReading>& batteries = state.pending.back().batteries;
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        HistoryBatteryReading reading;
        if (historyReading(power, slots, slot, reading)) {
            addLimit(limits, reading);
            batteries.push_back(std::move(reading));
        }
    }
}

void flushChargeHistory() {
    if (ports.historyStore) {
        historyRecorder.waiting = false;
        writePending();
        flushSleepHistory();
    }
}
