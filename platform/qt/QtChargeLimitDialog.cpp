/*
 * Builds the charge-limit dialog on the first open and reuses it afterwards. Opening copies the
 * batteries and the apply callback, and the choice of battery decides whose limits are shown and
 * asked for. OK sends one request per chosen battery and disables the fields; waiting_ counts the
 * answers still due, and the last one either hides the dialog or shows the refusals in it. While
 * waiting_ is above zero, opening again brings the dialog forward with its lists unchanged, so
 * late answers still fit them.
 */
#include "platform/qt/QtChargeLimitDialog.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A start of 75 and an end of 80 give "Starts below 75 %, stops at 80 %", or "Stops at 80 %"
// without a start. The test for off comes first, so a limit that is off shows no thresholds even
// where the battery has a start.
QString limitText(const BatteryChargeLimit& battery) {
    if (battery.inEffect.off()) {
        return QStringLiteral("Off (charges to 100 %)");
    }
    if (!battery.hasStart) {
        return QStringLiteral("Stops at %1 %").arg(battery.inEffect.end);
    }
    return QStringLiteral("Starts below %1 %, stops at %2 %")
        .arg(battery.inEffect.start)
        .arg(battery.inEffect.end);
}

}  // namespace

QtChargeLimitDialog::QtChargeLimitDialog() = default;
QtChargeLimitDialog::~QtChargeLimitDialog() = default;

// Runs once, from the first open; the widget pointers are null until then. The layouts make the
// dialog the widgets' parent, so deleting dialog_ deletes them and the raw pointers own nothing.
void QtChargeLimitDialog::build() {
    dialog_ = std::make_unique<QDialog>();
    dialog_->setWindowTitle(QStringLiteral("Charge Limit"));
    auto* layout = new QVBoxLayout(dialog_.get());
    auto* form = new QFormLayout;
    layout->addLayout(form);

    battery_ = new QComboBox;
    battery_->setAccessibleName(QStringLiteral("Battery"));
    batteryLabel_ = new QLabel(QStringLiteral("&Battery:"));
    batteryLabel_->setBuddy(battery_);
    form->addRow(batteryLabel_, battery_);

    inEffect_ = new QLabel;
    // Read by its text, as a screen reader reads a label, beside its row's label.
    inEffect_->setObjectName(QStringLiteral("inEffect"));
    inEffect_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("In effect now:"), inEffect_);

    start_ = new QSpinBox;
    start_->setRange(0, 99);
    start_->setSuffix(QStringLiteral(" %"));
    start_->setAccessibleName(QStringLiteral("Start charging below"));
    auto* startLabel = new QLabel(QStringLiteral("&Start charging below:"));
    startLabel->setBuddy(start_);
    form->addRow(startLabel, start_);

    end_ = new QSpinBox;
    end_->setRange(1, 100);
    end_->setSuffix(QStringLiteral(" %"));
    end_->setAccessibleName(QStringLiteral("Stop charging at"));
    auto* endLabel = new QLabel(QStringLiteral("S&top charging at:"));
    endLabel->setBuddy(end_);
    form->addRow(endLabel, end_);

    status_ = new QLabel;
    status_->setWordWrap(true);
    status_->setObjectName(QStringLiteral("status"));
    status_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    status_->hide();
    layout->addWidget(status_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* ok = buttons_->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("&Set Limit"));
    ok->setAccessibleName(QStringLiteral("Set Limit"));
    ok->setDefault(true);
    buttons_->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    layout->addWidget(buttons_);

    QObject::connect(buttons_, &QDialogButtonBox::accepted, dialog_.get(),
                     [this] { applyChosen(); });
    // Cancel hides the dialog but withdraws no request: answers still due are counted and stored
    // as before.
    QObject::connect(buttons_, &QDialogButtonBox::rejected, dialog_.get(), &QDialog::reject);
    QObject::connect(battery_, &QComboBox::currentIndexChanged, dialog_.get(),
                     [this] { showChosen(); });
}

void QtChargeLimitDialog::open(const std::vector<BatteryChargeLimit>& batteries, Apply apply) {
    if (!dialog_) {
        build();
    }
    if (waiting_ == 0) {
        batteries_ = batteries;
        apply_ = std::move(apply);
        // Clearing and refilling the box changes its current index, which would run showChosen on
        // a half-filled list; it is called once below instead.
        const QSignalBlocker blocker(battery_);
        battery_->clear();
        if (batteries_.size() > 1) {
            battery_->addItem(QStringLiteral("All batteries"));
        }
        for (const BatteryChargeLimit& battery : batteries_) {
            battery_->addItem(QString::fromStdString(battery.battery));
        }
        const bool several = batteries_.size() > 1;
        battery_->setVisible(several);
        batteryLabel_->setVisible(several);
        status_->hide();
        showChosen();
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
    end_->setFocus();
}

// The pointers lead into batteries_ and hold until that vector is next assigned. An empty box has
// index -1, which matches no battery, so the result is empty.
std::vector<const BatteryChargeLimit*> QtChargeLimitDialog::chosen() const {
    std::vector<const BatteryChargeLimit*> batteries;
    const int index = battery_->currentIndex();
    const bool all = batteries_.size() > 1 && index == 0;
    for (std::size_t i = 0; i < batteries_.size(); ++i) {
        // With two batteries, item 0 stands for both, item 1 is batteries_[0] and item 2 is
        // batteries_[1]. A single battery has no such first item, so item 0 is batteries_[0].
        const int itemOf = batteries_.size() > 1 ? static_cast<int>(i) + 1 : static_cast<int>(i);
        if (all || itemOf == index) {
            batteries.push_back(&batteries_[i]);
        }
    }
    return batteries;
}

void QtChargeLimitDialog::showChosen() {
    const std::vector<const BatteryChargeLimit*> batteries = chosen();
    if (batteries.empty()) {
        return;
    }
    QStringList lines;
    bool anyStart = false;
    for (const BatteryChargeLimit* battery : batteries) {
        lines << (batteries.size() > 1 ? QString::fromStdString(battery->battery) + ": " : "") +
                     limitText(*battery);
        anyStart = anyStart || battery->hasStart;
    }
    inEffect_->setText(lines.join('\n'));
    // Several batteries share one pair of fields, filled from the first battery's values; the
    // lines above show what each has. The spin boxes clamp values outside their ranges.
    start_->setValue(static_cast<int>(batteries.front()->inEffect.start));
    end_->setValue(static_cast<int>(batteries.front()->inEffect.end));
    // One battery with a start threshold is enough to enable the field.
    start_->setEnabled(anyStart && waiting_ == 0);
}

void QtChargeLimitDialog::setWaiting(bool waiting) {
    if (waiting) {
        // Taken before the widgets are disabled, since disabling the focused one moves the focus
        // away.
        focusBefore_ = dialog_->focusWidget();
    }
    battery_->setEnabled(!waiting);
    end_->setEnabled(!waiting);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!waiting);
    bool anyStart = false;
    for (const BatteryChargeLimit* battery : chosen()) {
        anyStart = anyStart || battery->hasStart;
    }
    start_->setEnabled(!waiting && anyStart);
    if (!waiting) {
        // The wait moved the focus to Cancel, which became the default button meanwhile:
        // Enter sets the limit again, from the field the user left.
        buttons_->button(QDialogButtonBox::Ok)->setDefault(true);
        if (focusBefore_ && focusBefore_->isEnabled()) {
            focusBefore_->setFocus();
        }
    }
}

void QtChargeLimitDialog::applyChosen() {
    if (waiting_ != 0 || !apply_) {
        return;
    }
    const std::vector<const BatteryChargeLimit*> batteries = chosen();
    refusals_.clear();
    // The full count is set before the first request: an answer may come from within apply_, and
    // counting up one by one would let it end the wait while other requests are still to be made.
    waiting_ = static_cast<int>(batteries.size());
    setWaiting(true);
    status_->setText(QStringLiteral("Waiting for the charge-limit helper..."));
    status_->show();
    dialog_->adjustSize();
    std::vector<std::pair<std::string, ChargeLimit>> asks;
    for (const BatteryChargeLimit* battery : batteries) {
        // Fields at 75 and 80 become {75, 80} for a battery with a start and {0, 80} for one
        // without, whatever the start field shows.
        const auto start = static_cast<std::uint32_t>(battery->hasStart ? start_->value() : 0);
        asks.emplace_back(battery->battery,
                          ChargeLimit{start, static_cast<std::uint32_t>(end_->value())});
    }
    // The answers may come at once (and change batteries_): asked from a copy.
    for (const auto& [name, limit] : asks) {
        apply_(name, limit,
               [this, name = name](const ChargeLimitAnswer& answer) { answered(name, answer); });
    }
}

// Relies on exactly one answer per request, since each call counts waiting_ down by one. The limit
// stored is the one the answer reports, which need not be the one in the fields.
void QtChargeLimitDialog::answered(const std::string& battery, const ChargeLimitAnswer& answer) {
    for (BatteryChargeLimit& known : batteries_) {
        if (known.battery == battery && answer.done) {
            known.inEffect = answer.inEffect;
        }
    }
    if (!answer.done) {
        refusals_.push_back(batteries_.size() > 1 ? battery + ": " + answer.error : answer.error);
    }
    if (--waiting_ > 0) {
        return;
    }
    // waiting_ is 0 by now, so showChosen below can leave the start field enabled.
    setWaiting(false);
    if (refusals_.empty()) {
        status_->hide();
        dialog_->hide();
        return;
    }
    // If both of two batteries were asked for and one refused, the accepted limit is already in
    // batteries_ and shows as in effect; pressing OK again asks for both.
    QStringList lines;
    for (const std::string& refusal : refusals_) {
        lines << QString::fromStdString(refusal);
    }
    // What is in effect now, the values asked for kept in the fields to correct.
    const int start = start_->value();
    const int end = end_->value();
    showChosen();
    start_->setValue(start);
    end_->setValue(end);
    status_->setText(lines.join('\n'));
    status_->show();
    dialog_->adjustSize();  // room for the sentence
}
