#pragma once

#include <QString>
#include <string>

#include "platform/ChargeLimits.h"

// The charge limits port: the thresholds in effect read from the power_supply class
// (platform/linux's reader), the changes asked of the privileged helper on the system bus
// (com.vantorel.Quenvor.ChargeLimit1), answered from the message loop. A call may wait for
// minutes while the desktop's authentication agent asks for a password. Who manages the
// thresholds: TLP when its configuration sets any, else UPower when one of its batteries
// has ChargeThresholdEnabled, else Quenvor.
class QtChargeLimits : public ChargeLimits {
  public:
    explicit QtChargeLimits(std::string powerSupplyRoot = "/sys/class/power_supply",
                            std::string tlpFile = "/etc/tlp.conf",
                            std::string tlpDropIns = "/etc/tlp.d");

    std::vector<BatteryChargeLimit> inEffect() override;
    ChargeLimitManager manager() override;
    void change(Change what, const std::string& battery, ChargeLimit limit,
                std::function<void(const ChargeLimitAnswer&)> answered) override;

    // The sentence for the user for a failed call: the helper's own errors as they stand.
    static std::string errorSentence(const QString& name, const QString& message);

  private:
    bool upowerManages();

    std::string root_;
    std::string tlpFile_;
    std::string tlpDropIns_;
};
