/*
 * Ties the monitor's descriptor to the event loop: each wake drains what is pending and calls
 * changed once if drain returns more than zero, however many events came together.
 */
#include "platform/qt/QtPowerSupplyEvents.h"

QtPowerSupplyEvents::QtPowerSupplyEvents() = default;
QtPowerSupplyEvents::~QtPowerSupplyEvents() = default;

bool QtPowerSupplyEvents::watch(void (*changed)()) {
    // Without a descriptor no notifier is made and changed is not called.
    if (monitor_.descriptor() < 0) {
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(monitor_.descriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this, changed] {
                         if (monitor_.drain() > 0) {
                             changed();
                         }
                     });
    return true;
}

std::string QtPowerSupplyEvents::failureText() {
    return monitor_.failureText();
}
