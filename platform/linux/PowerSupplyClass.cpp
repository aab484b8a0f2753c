#include "platform/linux/PowerSupplyClass.h"

class PowerSupplyClass::Hold : public BatterySnapshot {
  public:
    explicit Hold(PowerSupplyClass& owner) : owner_(owner) {
        if (owner_.holds_++ == 0) {
            owner_.held_ = ClassSnapshot::read(owner_.root_);
        }
    }
    ~Hold() override {
        if (--owner_.holds_ == 0) {
            owner_.held_.reset();
        }
    }

    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    PowerSupplyClass& owner_;
};

PowerSupplyClass::PowerSupplyClass(std::string root) : root_(std::move(root)) {}

std::shared_ptr<const ClassSnapshot> PowerSupplyClass::reading() {
    return held_ ? held_ : ClassSnapshot::read(root_);
}

std::unique_ptr<BatterySnapshot> PowerSupplyClass::takeSnapshot() {
    return std::make_unique<Hold>(*this);
}
