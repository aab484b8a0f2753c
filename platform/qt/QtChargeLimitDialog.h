#pragma once

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <memory>
#include <string>
#include <vector>

#include "platform/ChargeLimitDialog.h"

// The "Custom..." charge limit as a Qt dialog of the desktop's own kind: a choice of the
// battery at the top (or all at once) when there are several, what is in effect now, the
// start and end thresholds (the start disabled for batteries that take only an end), and
// the helper's sentence where it refused a value. OK (the default button, Enter) applies;
// the dialog closes once every limit asked for is in effect and stays open on a refusal.
// Not modal: the rest of the program answers meanwhile.
class QtChargeLimitDialog : public ChargeLimitDialog {
  public:
    QtChargeLimitDialog();
    ~QtChargeLimitDialog() override;

    void open(const std::vector<BatteryChargeLimit>& batteries, Apply apply) override;

    // The Qt side, for tests; null until the first open.
    QDialog* dialog() { return dialog_.get(); }

  private:
    void build();
    void showChosen();
    void applyChosen();
    void answered(const std::string& battery, const ChargeLimitAnswer& answer);
    void setWaiting(bool waiting);
    // The batteries the choice at the top stands for.
    std::vector<const BatteryChargeLimit*> chosen() const;

    std::unique_ptr<QDialog> dialog_;
    QLabel* batteryLabel_ = nullptr;
    QComboBox* battery_ = nullptr;
    QLabel* inEffect_ = nullptr;
    QSpinBox* start_ = nullptr;
    QSpinBox* end_ = nullptr;
    QLabel* status_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    // The field that had the keyboard's focus before the wait disabled it, to have it again.
    QPointer<QWidget> focusBefore_;

    std::vector<BatteryChargeLimit> batteries_;
    Apply apply_;
    int waiting_ = 0;
    std::vector<std::string> refusals_;
};
