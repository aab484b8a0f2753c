#include "platform/linux/PowerSupplyClass.h"

// A snapshot taken through the port: the first one alive takes the class's snapshot, the
// last one to go lets it go.
class PowerSupplyClass::KeptSnapshot : public BatterySnapshot {
  public:
    explicit KeptSnapshot(PowerSupplyClass& owner) : owner_(owner) {
        if (owner_.keepers_++ == 0) {
            owner_.kept_ = ClassSnapshot::read(owner_.root_);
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

PowerSupplyClass::PowerSupplyClass(std::string root) : root_(std::move(root)) {}

std::shared_ptr<const ClassSnapshot> PowerSupplyClass::snapshot() {
    return kept_ ? kept_ : ClassSnapshot::read(root_);
}

std::unique_ptr<BatterySnapshot> PowerSupplyClass::takeSnapshot() {
    return std::make_unique<KeptSnapshot>(*this);
}
