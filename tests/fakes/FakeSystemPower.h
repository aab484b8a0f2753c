#pragma once

#include <functional>
#include <string>

#include "platform/SystemPower.h"

// A system power status that the test sets; counts the reads.
class FakeSystemPower : public SystemPower {
  public:
    SystemPowerStatus status{1, 8, 80, 0, 0xFFFFFFFF, 0xFFFFFFFF};
    bool fails = false;
    std::string errorText;  // the cause a failed read gives
    int reads = 0;
    std::function<void()> whileReading;  // a test looks at the other ports here

    bool readStatus(SystemPowerStatus& out) override {
        ++reads;
        if (whileReading) {
            whileReading();
        }
        if (fails) {
            return false;
        }
        out = status;
        return true;
    }

    std::string lastErrorText() override { return errorText; }
};
