#pragma once

#include <vector>

#include "platform/ChargeLimitDialog.h"

// Records each opening; a test applies limits through the apply it was given.
class FakeChargeLimitDialog : public ChargeLimitDialog {
  public:
    std::vector<std::vector<BatteryChargeLimit>> opened;
    Apply apply;

    void open(const std::vector<BatteryChargeLimit>& batteries, Apply applyLimit) override {
        opened.push_back(batteries);
        apply = std::move(applyLimit);
    }
};
