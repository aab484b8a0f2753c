/*
 * Reads the charge limits on a background thread and has them changed by a helper service over the
 * system bus. inEffect returns the last reading at once and starts a new one, whose result comes
 * through the message loop to arrived; the watcher is told if it differs. A change is sent without
 * blocking, and its reply updates the last reading before the caller hears of it. generation_
 * marks which readings began after the latest reply, so older ones are discarded. By contrast,
 * manager blocks while it asks UPower.
 */
#include "platform/qt/QtChargeLimits.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>
#include <QVariantMap>
#include <thread>

#include "platform/linux/ChargeThresholdReader.h"
#include "platform/linux/TlpConfiguration.h"

namespace {

const QString helperService = QStringLiteral("com.vantorel.Quenvor.ChargeLimit1");
const QString helperPath = QStringLiteral("/com/vantorel/Quenvor/ChargeLimit1");
const QString helperInterface = QStringLiteral("com.vantorel.Quenvor.ChargeLimit1");
// Ends in a dot because it is matched as a prefix: errorSentence accepts whatever error name
// follows it.
const QString helperErrors = QStringLiteral("com.vantorel.Quenvor.ChargeLimit1.Error.");

// The desktop's authentication agent may ask for a password meanwhile.
constexpr int changeTimeoutMs = 5 * 60 * 1000;
// UPower answers at once or not at all.
constexpr int upowerTimeoutMs = 1000;

// UPower's device type of a battery.
constexpr uint upowerBattery = 2;

// The limit in effect that a change returns: start and end, as two values or one structure.
bool limitOf(const QDBusMessage& reply, ChargeLimit& limit) {
    // limit is written only when the result is true. A reply of 75 and 80 gives {75, 80} in either
    // form.
    const QList<QVariant> values = reply.arguments();
    if (values.size() == 2 && values[0].typeId() == QMetaType::UInt &&
        values[1].typeId() == QMetaType::UInt) {
        limit = ChargeLimit{values[0].toUInt(), values[1].toUInt()};
        return true;
    }
    // Qt delivers a D-Bus structure it has no registered type for as a QDBusArgument, to be taken
    // apart by hand. The signature is checked first, because the reads below assume two unsigned
    // integers.
    if (values.size() == 1 && values[0].canConvert<QDBusArgument>()) {
        const QDBusArgument structure = values[0].value<QDBusArgument>();
        if (structure.currentSignature() != "(uu)") {
            return false;
        }
        uint start = 0;
        uint end = 0;
        structure.beginStructure();
        structure >> start >> end;
        structure.endStructure();
        limit = ChargeLimit{start, end};
        return true;
    }
    return false;
}

}  // namespace

// The reader is shared with the reading threads, so its lock and owner pointer remain valid for a
// thread that outlives this object.
QtChargeLimits::QtChargeLimits(std::string powerSupplyRoot, std::string tlpFile,
                               std::string tlpDropIns)
    : root_(std::move(powerSupplyRoot)),
      tlpFile_(std::move(tlpFile)),
      tlpDropIns_(std::move(tlpDropIns)),
      reader_(std::make_shared<Reader>()) {
    reader_->owner = this;
    readAnew();  // the first answers have a reading to give once the message loop runs
}

QtChargeLimits::~QtChargeLimits() {
    // A reading under way is left to end by itself (a stalled battery does not hold up the
    // program's end); what it read is then dropped.
    const std::lock_guard<std::mutex> hold(reader_->lock);
    // Cleared under the lock, so a thread is either done posting to context_ or finds null here.
    // The lock is released before the members are destroyed.
    reader_->owner = nullptr;
}

// The result is empty until the first reading has arrived, and it never includes the reading
// started here: that one is announced through the watcher if it differs.
std::vector<BatteryChargeLimit> QtChargeLimits::inEffect() {
    readAnew();
    return lastRead_;
}

// Holds one callback; a second call replaces the first.
void QtChargeLimits::watchInEffect(std::function<void()> changed) {
    changed_ = std::move(changed);
}

void QtChargeLimits::changed(const std::string& battery, const ChargeLimitAnswer& answer) {
    // A reading begun before the helper wrote may give what was there before: only those
    // begun from now on count, and until one comes the helper's answer stands for it.
    ++generation_;
    // With the answer stored here, a following reading that agrees with it counts as no difference
    // and does not call the watcher.
    for (BatteryChargeLimit& known : lastRead_) {
        if (known.battery == battery && answer.done) {
            known.inEffect = answer.inEffect;
        }
    }
    // Also runs after a refusal, so the next reading shows what is really there.
    readAnew();
}

// Keeps one reading under way at a time. Three calls during a reading set the same flag and lead
// to one more reading, not three. reading_ and readAgain_ have no lock: the thread does not touch
// them, and arrived runs from the message loop.
void QtChargeLimits::readAnew() {
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    // The thread works on copies and captures no pointer to this object. generation is the value
    // at the start, which arrived compares with the value at the end.
    std::thread([reader = reader_, root = root_, generation = generation_] {
        // Read before the lock is taken; otherwise a stalled battery would hold up the destructor,
        // which waits for the same lock.
        std::vector<BatteryChargeLimit> batteries = readChargeThresholds(root);
        const std::lock_guard<std::mutex> hold(reader->lock);
        if (QtChargeLimits* owner = reader->owner) {
            // Dropped by Qt when the object goes before the loop runs it.
            QMetaObject::invokeMethod(
                &owner->context_,
                [owner, generation, batteries = std::move(batteries)]() mutable {
                    owner->arrived(generation, std::move(batteries));
                },
                Qt::QueuedConnection);
        }
    }).detach();
}

void QtChargeLimits::arrived(unsigned generation, std::vector<BatteryChargeLimit> batteries) {
    // Must come before readAnew below, which would otherwise just set readAgain_ and start
    // nothing.
    reading_ = false;
    // If a reading begins at generation 3 and a helper's reply raises it to 4, the result arrives
    // as 3, is dropped, and a new reading begins at 4.
    const bool current = generation == generation_;
    const bool differs = current && batteries != lastRead_;
    if (current) {
        lastRead_ = std::move(batteries);
    }
    if (readAgain_ || !current) {
        readAgain_ = false;
        readAnew();
    }
    // A watcher that calls inEffect starts another reading, but if that finds the same limits the
    // watcher is not called again, so the two do not chase each other.
    if (differs && changed_) {
        changed_();
    }
}

// TLP is looked for first, in its configuration files; if it sets thresholds, the bus is not
// asked.
ChargeLimitManager QtChargeLimits::manager() {
    if (tlpSetsChargeThresholds(tlpFile_, tlpDropIns_)) {
        return ChargeLimitManager::Tlp;
    }
    return upowerManages() ? ChargeLimitManager::UPower : ChargeLimitManager::Quenvor;
}

// Blocks the calling thread, up to the timeout for the list and again for each device asked, until
// a match is found.
bool QtChargeLimits::upowerManages() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage enumerate =
        QDBusMessage::createMethodCall("org.freedesktop.UPower", "/org/freedesktop/UPower",
                                       "org.freedesktop.UPower", "EnumerateDevices");
    const QDBusReply<QList<QDBusObjectPath>> devices =
        bus.call(enumerate, QDBus::Block, upowerTimeoutMs);
    if (!devices.isValid()) {
        return false;  // no UPower
    }
    for (const QDBusObjectPath& device : devices.value()) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            "org.freedesktop.UPower", device.path(), "org.freedesktop.DBus.Properties", "GetAll");
        get << QStringLiteral("org.freedesktop.UPower.Device");
        const QDBusReply<QVariantMap> properties = bus.call(get, QDBus::Block, upowerTimeoutMs);
        if (!properties.isValid()) {
            // One device that gives no properties does not end the search.
            continue;
        }
        // A key that is absent reads as 0 or false, so such a device does not match.
        const QVariantMap values = properties.value();
        // Older UPower has no ChargeThresholdEnabled: it sets no thresholds.
        if (values.value("Type").toUInt() == upowerBattery &&
            values.value("ChargeThresholdEnabled").toBool()) {
            return true;
        }
    }
    return false;
}

// The helper's own errors carry a sentence fit to show. The bus's standard errors get a fixed one
// by name, and an unknown name falls through to the last line with its message attached.
std::string QtChargeLimits::errorSentence(const QString& name, const QString& message) {
    if (name.startsWith(helperErrors)) {
        return message.toStdString();  // the helper's sentence for the user
    }
    if (name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
        name == "org.freedesktop.DBus.Error.NameHasNoOwner") {
        return "The charge-limit helper is not installed.";
    }
    if (name.startsWith("org.freedesktop.DBus.Error.Spawn.")) {
        return "The charge-limit helper could not be started.";
    }
    if (name == "org.freedesktop.DBus.Error.NoReply" ||
        name == "org.freedesktop.DBus.Error.Timeout") {
        return "The charge-limit helper did not answer in time.";
    }
    if (name == "org.freedesktop.DBus.Error.AccessDenied") {
        return "The system bus does not let this program reach the charge-limit helper.";
    }
    if (name == "org.freedesktop.DBus.Error.Disconnected") {
        return "There is no connection to the system bus.";
    }
    return "The charge-limit helper failed: " + message.toStdString();
}

// Returns before the outcome is known; answered is called later from the message loop. limit is
// used for Set alone.
void QtChargeLimits::change(Change what, const std::string& battery, ChargeLimit limit,
                            std::function<void(const ChargeLimitAnswer&)> answered) {
    const char* method = what == Change::Set              ? "SetLimit"
                         : what == Change::ChargeFullOnce ? "ChargeFullOnce"
                                                          : "ClearLimit";
    QDBusMessage call =
        QDBusMessage::createMethodCall(helperService, helperPath, helperInterface, method);
    call << QString::fromStdString(battery);
    if (what == Change::Set) {
        // Sent as unsigned integers, the type limitOf expects back.
        call << uint(limit.start) << uint(limit.end);
    }
    // Tells the service that it may wait for the user to authorise the call; without the flag, a
    // service that needs a password would normally refuse.
    call.setInteractiveAuthorizationAllowed(true);
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        // Answered from the loop all the same, as the caller expects.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [answered = std::move(answered)] {
                answered(ChargeLimitAnswer{false, {}, "There is no connection to the system bus."});
            },
            Qt::QueuedConnection);
        // changed is not called on this path: nothing reached the helper, so the last reading
        // still stands.
        return;
    }
    // Owned by this object: an answer after its end reaches nobody.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, changeTimeoutMs), &context_);
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher,
        [this, battery, answered = std::move(answered)](QDBusPendingCallWatcher* finished) {
            // The watcher is still emitting its signal, so it must not be deleted directly here.
            finished->deleteLater();
            const QDBusMessage reply = finished->reply();
            ChargeLimitAnswer answer;
            if (reply.type() == QDBusMessage::ErrorMessage) {
                answer.error = errorSentence(reply.errorName(), reply.errorMessage());
            } else if (!limitOf(reply, answer.inEffect)) {
                // Such a reply counts as not done, though the helper may have written something;
                // the reading that changed starts will show it.
                answer.error = "The charge-limit helper gave an answer that is not a limit.";
            } else {
                answer.done = true;
            }
            // Comes before answered, so a caller that asks inEffect from its callback already gets
            // the new limit.
            changed(battery, answer);
            answered(answer);
        });
}
