#pragma once

#include <vector>

#include "platform/PeripheralBatteries.h"

// Peripheral batteries as the test sets them, with the number of readings asked for.
class FakePeripheralBatteries : public PeripheralBatteries {
  public:
    std::vector<PeripheralBattery> batteries;
    int reads = 0;

    std::vector<PeripheralBattery> read() override {
        ++reads;
        return batteries;
    }
};
