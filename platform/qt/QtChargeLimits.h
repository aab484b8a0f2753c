#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ChargeLimits.h"

// The charge limits port: the thresholds in effect read from the power_supply class
// (platform/linux's reader) on a thread of their own, so that a slow battery never holds up
// the window: inEffect() gives the last reading and asks for a new one, and the watcher
// hears of each that differs. The changes asked of the privileged helper on the system bus
// (com.vantorel.Quenvor.ChargeLimit1), answered from the message loop. A call may wait for
// minutes while the desktop's authentication agent asks for a password. Who manages the
// thresholds: TLP when its configuration sets any, else UPower when one of its batteries
// has ChargeThresholdEnabled, else Quenvor.
class QtChargeLimits : public ChargeLimits {
  public:
    explicit QtChargeLimits(std::string powerSupplyRoot = "/sys/class/power_supply",
                            std::string tlpFile = "/etc/tlp.conf",
                            std::string tlpDropIns = "/etc/tlp.d");
    ~QtChargeLimits() override;
    QtChargeLimits(const QtChargeLimits&) = delete;
    QtChargeLimits& operator=(const QtChargeLimits&) = delete;

    std::vector<BatteryChargeLimit> inEffect() override;
    void watchInEffect(std::function<void()> changed) override;
    ChargeLimitManager manager() override;
    void change(Change what, const std::string& battery, ChargeLimit limit,
                std::function<void(const ChargeLimitAnswer&)> answered) override;

    // The sentence for the user for a failed call: the helper's own errors as they stand.
    static std::string errorSentence(const QString& name, const QString& message);

  private:
    // What the reading thread shares with this object: the object, until it goes.
    struct Reader {
        std::mutex lock;
        QtChargeLimits* owner = nullptr;
    };

    bool upowerManages();
    void readAnew();
    void arrived(unsigned generation, std::vector<BatteryChargeLimit> batteries);
    // The helper answered a change of battery.
    void changed(const std::string& battery, const ChargeLimitAnswer& answer);

    std::string root_;
    std::string tlpFile_;
    std::string tlpDropIns_;
    QObject context_;  // the readings land here, on the message loop
    std::shared_ptr<Reader> reader_;
    std::vector<BatteryChargeLimit> lastRead_;
    bool reading_ = false;     // a reading is under way
    bool readAgain_ = false;   // asked for while one was under way: the files may have changed
    unsigned generation_ = 0;  // changes answered: readings begun before the last one are stale
    std::function<void()> changed_;
};
