#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A battery's charge thresholds, in percent: charging starts below start and stops at end.
// "Off" is 0/100.
struct ChargeLimit {
    std::uint32_t start = 0;
    std::uint32_t end = 100;
    bool operator==(const ChargeLimit&) const = default;
    bool off() const { return start == 0 && end == 100; }
};

// One system battery's thresholds as the kernel has them in effect now.
struct BatteryChargeLimit {
    std::string battery;    // the supply's plain name, as "BAT0"
    std::string uniqueId;   // the pack's unique ID as the battery driver gives it (manufacturer,
                            // model and serial), UTF-8: the history's key of the pack
    bool settable = false;  // the thresholds could be read, so the helper may write them
    bool hasStart = false;  // the battery takes a start threshold (some take only an end)
    ChargeLimit inEffect;   // read now; 0/100 when not settable
    bool operator==(const BatteryChargeLimit&) const = default;
};

// Who sets the thresholds on this machine: Quenvor through its helper, or another program
// set up to do it, in which case Quenvor never writes them.
enum class ChargeLimitManager { Quenvor, Tlp, UPower };

// What the helper answered to a change: the limit in effect afterwards, or why nothing was
// changed (a sentence for the user).
struct ChargeLimitAnswer {
    bool done = false;
    ChargeLimit inEffect;
    std::string error;
};

// The charge limits of the system batteries: read without privilege, changed by the
// privileged helper, which asks the user's authorisation.
class ChargeLimits {
  public:
    virtual ~ChargeLimits() = default;

    // The thresholds in effect now, one entry per system battery that has threshold
    // attributes (peripherals never), in name order. Cheap: a few small file reads.
    virtual std::vector<BatteryChargeLimit> inEffect() = 0;

    // An implementation that reads in the background (a slow battery never holds up the
    // window) gives from inEffect() what it read last and reads anew; changed then runs
    // from the message loop whenever a reading differs from what it gave before.
    virtual void watchInEffect(std::function<void()> changed) = 0;

    virtual ChargeLimitManager manager() = 0;

    enum class Change { Set, ChargeFullOnce, Clear };
    // Asks the helper for a change without waiting for it; answered runs later, from the
    // message loop (the user may be typing a password meanwhile).
    virtual void change(Change what, const std::string& battery, ChargeLimit limit,
                        std::function<void(const ChargeLimitAnswer&)> answered) = 0;
};
