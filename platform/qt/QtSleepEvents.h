#pragma once

#include <QObject>
#include <string>

#include "platform/SleepEvents.h"

// The sleep events port on logind (org.freedesktop.login1.Manager on the system bus): a
// delay inhibitor of sleep held while awake, its descriptor let go once the handler of
// PrepareForSleep(true) has returned (the reading before the sleep is kept then), taken
// again at PrepareForSleep(false); Settled follows Resumed after resumeSettleMs.
class QtSleepEvents : public QObject, public SleepEvents {
    Q_OBJECT

  public:
    QtSleepEvents();
    ~QtSleepEvents() override;

    bool watch(void (*changed)(SleepEvent)) override;
    std::string failureText() override;

  private Q_SLOTS:
    void prepareForSleep(bool sleeping);

  private:
    void takeInhibitor();
    void releaseInhibitor();

    void (*changed_)(SleepEvent) = nullptr;
    int inhibitor_ = -1;  // the delay lock's descriptor; -1 none
    std::string failure_;
};
