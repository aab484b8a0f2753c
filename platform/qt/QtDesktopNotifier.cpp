/*
 * Each post becomes one Notify call, built from scratch and sent on a bus connection looked up at
 * that moment. Nothing is kept from one post to the next, and the replaces_id of 0 makes each a
 * new notification.
 */
#include "platform/qt/QtDesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "resources/ProductIdentity.h"

void QtDesktopNotifier::post(const std::string& summary, const std::string& body,
                             NotificationUrgency urgency) {
    // Qt keeps connections by name, so later posts get the one already open under this name.
    QDBusConnection bus = busAddress_.isEmpty()
                              ? QDBusConnection::sessionBus()
                              : QDBusConnection::connectToBus(busAddress_, "quenvor-notifier");
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                         "/org/freedesktop/Notifications",
                                                         "org.freedesktop.Notifications", "Notify");
    // Each value's C++ type decides its D-Bus type: a plain int urgency would travel as a 32-bit
    // integer, not a byte.
    QVariantMap hints;
    // The urgency levels of the Notifications service: 1 normal, 2 critical (a byte).
    hints.insert("urgency",
                 QVariant::fromValue<uchar>(urgency == NotificationUrgency::Critical ? 2 : 1));
    hints.insert("desktop-entry", QString(productDesktopId));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1:
    // the server's default).
    notify << QString(productName) << 0u << QString(productDesktopId)
           << QString::fromStdString(summary) << QString::fromStdString(body) << QStringList()
           << hints << -1;
    bus.send(notify);
}
