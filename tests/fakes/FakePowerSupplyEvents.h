#pragma once

#include <string>

#include "platform/PowerSupplyEvents.h"

// Power supply events that the test sends itself (send), or none at all (fails).
class FakePowerSupplyEvents : public PowerSupplyEvents {
  public:
    bool fails = false;
    void (*changed)() = nullptr;

    bool watch(void (*handler)()) override {
        if (fails) {
            return false;
        }
        changed = handler;
        return true;
    }
    std::string failureText() override { return "no udev monitor of the power supplies: denied"; }
    void send() {
        if (changed != nullptr) {
            changed();
        }
    }
};
