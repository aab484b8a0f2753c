#pragma once

#include <string>

#include "platform/SystemPowerStatus.h"

// The operating system's whole-system power status.
class SystemPower {
  public:
    virtual ~SystemPower() = default;

    // Fills status; false when the platform cannot report it (status is then unchanged).
    virtual bool readStatus(SystemPowerStatus& status) = 0;

    // Why the last readStatus failed, as the platform says it; empty when it gives no cause.
    virtual std::string lastErrorText() { return std::string(); }
};
