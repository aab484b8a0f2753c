#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ChargeLimits.h"

// The dialog in which the user sets a start and an end threshold of a battery, or of all at
// once, sees what is in effect, and reads why a value was refused. It stays open until the
// limits asked for are in effect or the user closes it.
class ChargeLimitDialog {
  public:
    virtual ~ChargeLimitDialog() = default;

    // Sends one battery's limit on to the helper; answered runs once it has answered.
    using Apply = std::function<void(const std::string& battery, ChargeLimit limit,
                                     std::function<void(const ChargeLimitAnswer&)> answered)>;

    // Opens the dialog on the settable batteries (raises it, showing these, when it is open
    // already); each limit the user applies goes to apply.
    virtual void open(const std::vector<BatteryChargeLimit>& batteries, Apply apply) = 0;
};
