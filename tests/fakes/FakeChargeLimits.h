#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ChargeLimits.h"

// Thresholds a test sets; the changes asked for are recorded, and the test answers each when
// it likes.
class FakeChargeLimits : public ChargeLimits {
  public:
    struct Asked {
        Change what;
        std::string battery;
        ChargeLimit limit;
        std::function<void(const ChargeLimitAnswer&)> answered;
    };
    std::vector<BatteryChargeLimit> batteries;
    ChargeLimitManager managedBy = ChargeLimitManager::Quenvor;
    std::vector<Asked> asked;
    std::function<void()> changed;  // the watcher of the limits in effect

    std::vector<BatteryChargeLimit> inEffect() override { return batteries; }
    ChargeLimitManager manager() override { return managedBy; }
    void watchInEffect(std::function<void()> watcher) override { changed = std::move(watcher); }
    void change(Change what, const std::string& battery, ChargeLimit limit,
                std::function<void(const ChargeLimitAnswer&)> answered) override {
        asked.push_back(Asked{what, battery, limit, std::move(answered)});
    }
};
