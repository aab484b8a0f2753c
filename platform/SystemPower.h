#pragma once

#include "platform/SystemPowerStatus.h"

// The operating system's whole-system power status.
class SystemPower {
  public:
    virtual ~SystemPower() = default;

    // Fills status; false when the platform cannot report it (status is then unchanged).
    virtual bool readStatus(SystemPowerStatus& status) = 0;
};
