/*
 * Simulates the charge of laptop packs minute by minute and writes the result to a HistoryStore
 * day by day. generateHistory keeps one running charge per pack, which the sleeps drain and the
 * waking minutes discharge or recharge, so time has to be walked forwards. The full capacity is
 * instead worked out afresh from the time alone, and it bounds that charge. Nothing is drawn at
 * random: the same generation gives the same rows.
 */
#include "HistoryGenerator.h"

#include <cmath>

namespace {

constexpr std::int64_t daySeconds = 86400;

// A noise in [-1, 1] from a number, the same on every machine.
double hashNoise(std::uint64_t n) {
    // The shifts and wrapping unsigned multiplications spread nearby inputs, such as one day and
    // the next, over the whole range.
    n ^= n >> 33;
    n *= 0xff51afd7ed558ccdULL;
    n ^= n >> 33;
    n *= 0xc4ceb9fe1a85ec53ULL;
    n ^= n >> 33;
    // The remainder runs from 0 to 2000000, so the quotient runs from 0 to 2 and the result from
    // -1 to 1.
    return static_cast<double>(n % 2000001) / 1000000.0 - 1.0;
}

// Needs a time at or after generation.start: an earlier one can give a negative secondOfDay, which
// would pass for night.
bool asleep(const HistoryGeneration& generation, std::int64_t time) {
    if (!generation.sleeps) {
        return false;
    }
    const std::int64_t day = (time - generation.start) / daySeconds;
    const std::int64_t secondOfDay = (time - generation.start) % daySeconds;
    // Days count from the start, not by the calendar week: days 6, 13, 20 are slept through. Such
    // a day joins the next night into one sleep of 30 hours.
    return day % 7 == 6 || secondOfDay < 6 * 3600;
}

// On battery from 09:00 to 12:00 and 14:00 to 16:30, on the charger otherwise.
bool onBattery(std::int64_t secondOfDay) {
    return (secondOfDay >= 9 * 3600 && secondOfDay < 12 * 3600) ||
           (secondOfDay >= 14 * 3600 && secondOfDay < 16 * 3600 + 1800);
}

// The sleep from start to its end at end, each pack losing its sleep drain; off the charger
// on either side. The packs' charge goes down by it.
SleepRecord generatedSleep(const HistoryGeneration& generation, std::int64_t start,
                           std::int64_t end, std::vector<double>& remaining) {
    SleepRecord sleep;
    sleep.start = start;
    sleep.resumed = end;
    sleep.asleepSeconds = end - start;
    sleep.awakeSeconds = 2;
    sleep.acBefore = 0;
    sleep.acAfter = 0;
    const double hours = static_cast<double>(end - start) / 3600.0;
    for (std::size_t p = 0; p < generation.packs.size(); ++p) {
        const GeneratedPack& pack = generation.packs[p];
        // One capacity, that at the sleep's start, serves for the tenths before and after, so
        // their difference is drain and not wear.
        const double full = generatedFullCapacity(generation, pack, start);
        SleepBattery battery;
        battery.uniqueId = pack.uniqueId;
        battery.hasEnergy = true;
        battery.fullMwh = static_cast<std::uint32_t>(full);
        battery.beforeMwh = static_cast<std::uint32_t>(remaining[p]);
        const double used = pack.sleepDrainMw * hours;
        // Stops at empty: with 1200 mWh left, 300 mW over 6 hours would take 1800, so the charge
        // becomes 0.
        remaining[p] = remaining[p] > used ? remaining[p] - used : 0.0;
        battery.resumeMwh = battery.beforeMwh;  // the first reading after it, not yet fresh
        battery.afterMwh = static_cast<std::uint32_t>(remaining[p]);
        // Taken from the whole mWh just stored, so the drain agrees with the record's own figures.
        // In the case of 1200 mWh emptied in 6 hours it is 200 mW, not the pack's 300.
        const double usedMwh = static_cast<double>(battery.beforeMwh) - battery.afterMwh;
        battery.beforeTenths =
            full > 0.0 ? static_cast<std::int32_t>(battery.beforeMwh / full * 1000.0) : 0;
        battery.resumeTenths = battery.beforeTenths;
        battery.afterTenths =
            full > 0.0 ? static_cast<std::int32_t>(battery.afterMwh / full * 1000.0) : 0;
        battery.drainMw = hours > 0.0 ? usedMwh / hours : 0.0;
        battery.drainPercentPerHour =
            hours > 0.0 && full > 0.0 ? usedMwh * 100.0 / full / hours : 0.0;
        sleep.batteries.push_back(std::move(battery));
    }
    return sleep;
}

}  // namespace

HistoryGeneration yearOfTwoPacks(std::int64_t end) {
    HistoryGeneration generation;
    generation.days = 365;
    // The division drops the time of day, so the rows stop before the UTC midnight that begins
    // end's day.
    generation.start = (end / daySeconds - generation.days) * daySeconds;
    GeneratedPack first;
    first.uniqueId = "SMP5B10W139301234";
    first.manufacturer = "SMP";
    first.model = "5B10W13930";
    first.serialNumber = "1234";
    GeneratedPack second;
    second.uniqueId = "LGC45N1153382";
    second.manufacturer = "LGC";
    second.model = "45N1153";
    second.serialNumber = "382";
    second.designCapacity = 23200;
    second.startHealth = 0.95;
    second.wearPerYear = 0.12;
    second.dischargeMw = 4500;
    second.sleepDrainMw = 150;
    generation.packs = {first, second};
    return generation;
}

std::uint32_t generatedFullCapacity(const HistoryGeneration& generation, const GeneratedPack& pack,
                                    std::int64_t time) {
    const double years = static_cast<double>(time - generation.start) / (365.0 * daySeconds);
    // The noise's seed changes once a day, so the noise is constant within a day while the wear
    // goes on by the second.
    const std::uint64_t day = static_cast<std::uint64_t>((time - generation.start) / daySeconds);
    const double health = pack.startHealth - pack.wearPerYear * years +
                          pack.noise * hashNoise(day * 31 + pack.designCapacity);
    const double full = health * pack.designCapacity;
    // A long generation can wear a pack below nothing: 0.95 less 0.12 a year is negative after
    // about 8 years. It then counts as 0, which the percentages check before dividing.
    return full > 0.0 ? static_cast<std::uint32_t>(std::lround(full)) : 0u;
}

bool generateHistory(HistoryStore& store, const HistoryGeneration& generation) {
    std::vector<double> remaining(generation.packs.size(), 0.0);
    for (std::size_t p = 0; p < generation.packs.size(); ++p) {
        remaining[p] = generatedFullCapacity(generation, generation.packs[p], generation.start);
    }
    const std::int64_t step = generation.chargeRows ? 60 : daySeconds;
    // Declared outside the day loop because a sleep can run past midnight into the next day's
    // pass.
    std::int64_t asleepSince = -1;  // the start of the sleep on, if one is
    for (int d = 0; d < generation.days; ++d) {
        std::vector<HistoryMinute> minutes;
        std::vector<SleepRecord> sleeps;
        const std::int64_t dayStart = generation.start + d * daySeconds;
        for (std::int64_t t = dayStart; t < dayStart + daySeconds; t += step) {
            if (generation.chargeRows && asleep(generation, t)) {
                if (asleepSince < 0) {
                    asleepSince = t;
                }
                continue;
            }
            // The first minute awake: the sleep before it ends (none before the first row).
            if (asleepSince >= 0 && asleepSince > generation.start) {
                // Runs before this minute's readings, so they start from the drained charge. A
                // sleep still on when the days run out gets no record.
                sleeps.push_back(generatedSleep(generation, asleepSince, t, remaining));
            }
            asleepSince = -1;
            HistoryMinute minute{t, {}};
            const bool battery = onBattery(t - dayStart);
            for (std::size_t p = 0; p < generation.packs.size(); ++p) {
                const GeneratedPack& pack = generation.packs[p];
                HistoryBatteryReading reading;
                reading.uniqueId = pack.uniqueId;
                reading.manufacturer = pack.manufacturer;
                reading.model = pack.model;
                reading.serialNumber = pack.serialNumber;
                reading.chemistry = "LION";
                reading.hasCapacity = true;
                reading.designCapacity = pack.designCapacity;
                reading.fullCapacity = generatedFullCapacity(generation, pack, t);
                reading.cycleCount = static_cast<std::uint32_t>(d / 2);
                const double full = reading.fullCapacity;
                reading.hasLimit = pack.limitDays > 0;
                if (reading.hasLimit && d >= generation.days - pack.limitDays) {
                    reading.limit = pack.limit;
                }
                // A pack already above the ceiling when the limit begins isn't cut down to it: its
                // rate is 0 on the charger, and only battery hours or sleep lower it.
                const double ceiling = full * reading.limit.end / 100.0;
                std::int32_t rate = 0;
                if (battery) {
                    rate = -pack.dischargeMw;
                } else if (remaining[p] < ceiling) {
                    rate = 2 * pack.dischargeMw;
                }
                // A minute at a rate in mW moves a sixtieth of it in mWh: 9000 mW takes 150 per
                // row, and charging at twice that gives back 300.
                remaining[p] += rate / 60.0;
                if (rate > 0 && remaining[p] > ceiling) {
                    remaining[p] = ceiling;  // charging stops at the limit
                }
                // The upper bound matters even without charging, since the full capacity shrinks
                // under a pack that is kept full.
                remaining[p] = remaining[p] < 0.0 ? 0.0 : remaining[p] > full ? full : remaining[p];
                reading.hasCharge = generation.chargeRows;
                reading.remainingCapacity = static_cast<std::uint32_t>(remaining[p]);
                reading.percentTenths =
                    full > 0.0 ? static_cast<std::int32_t>(remaining[p] / full * 1000.0) : 0;
                reading.rate = rate;
                reading.acLineStatus = battery ? 0 : 1;
                minute.batteries.push_back(reading);
            }
            minutes.push_back(std::move(minute));
        }
        // A day slept through passes an empty list here, and the store must answer Written to it
        // too, or the generation ends. Days written before a failure are not taken back.
        if (store.write(minutes) != HistoryWrite::Written) {
            return false;
        }
        for (const SleepRecord& sleep : sleeps) {
            if (store.writeSleep(sleep) != HistoryWrite::Written) {
                return false;
            }
        }
    }
    return true;
}
