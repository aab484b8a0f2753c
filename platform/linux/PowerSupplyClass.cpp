#include "platform/linux/PowerSupplyClass.h"

#include <chrono>

// A snapshot taken through the port: the first one alive takes the class's snapshot, the
// last one to go lets it go.
class PowerSupplyClass::KeptSnapshot : public BatterySnapshot {
  public:
    explicit KeptSnapshot(PowerSupplyClass& owner) : owner_(owner) {
        if (owner_.keepers_++ == 0) {
            owner_.kept_ = owner_.take();
        }
    }
    ~KeptSnapshot() override {
        if (--owner_.keepers_ == 0) {
            owner_.kept_.reset();
        }
    }

    KeptSnapshot(const KeptSnapshot&) = delete;
    KeptSnapshot& operator=(const KeptSnapshot&) = delete;

  private:
    PowerSupplyClass& owner_;
};

PowerSupplyClass::PowerSupplyClass(std::string root, std::function<std::int64_t()> clockMs)
    : root_(std::move(root)), clockMs_(std::move(clockMs)) {
    if (!clockMs_) {
        clockMs_ = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    }
}

std::shared_ptr<const ClassSnapshot> PowerSupplyClass::take() {
    const SnapshotMoment moment{clockMs_(), freshAlarm_};
    freshAlarm_ = false;
    return ClassSnapshot::read(root_, layouts_, moment);
}

std::shared_ptr<const ClassSnapshot> PowerSupplyClass::snapshot() {
    return kept_ ? kept_ : take();
}

std::unique_ptr<BatterySnapshot> PowerSupplyClass::takeSnapshot() {
    return std::make_unique<KeptSnapshot>(*this);
}
