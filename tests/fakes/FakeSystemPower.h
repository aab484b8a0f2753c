#pragma once

#include "platform/SystemPower.h"

// A system power status that the test sets; counts the reads.
class FakeSystemPower : public SystemPower {
  public:
    SystemPowerStatus status{1, 8, 80, 0, 0xFFFFFFFF, 0xFFFFFFFF};
    bool fails = false;
    int reads = 0;

    bool readStatus(SystemPowerStatus& out) override {
        ++reads;
        if (fails) {
            return false;
        }
        out = status;
        return true;
    }
};
