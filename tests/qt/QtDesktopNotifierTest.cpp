/*
 * Checks the desktop notifier against a D-Bus daemon that each test starts for itself. PrivateBus
 * supplies the address, which goes to the notifier and, where a test needs an answer, to a second
 * connection carrying FakeNotificationServer. A post travels through the daemon to handleMessage,
 * which stores it in calls for the test to inspect. Object path and service name must be
 * registered before the post, and the event loop must run for the call to be delivered.
 */
#include "platform/qt/QtDesktopNotifier.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A bus of the test's own: no service files, so nothing is started on demand, and the
// desktop's own notification server never sees the test.
class PrivateBus {
  public:
    // Leaves address_ empty if the daemon is not found, does not start or prints nothing within
    // five seconds; the tests take that as their cue to skip.
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty() || !folder_.isValid()) {
            return;
        }
        QFile config(folder_.filePath("bus.conf"));
        config.open(QIODevice::WriteOnly);
        config.write(("<busconfig><type>session</type><listen>unix:dir=" + folder_.path() +
                      "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                      "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                      "<allow own=\"*\"/></policy></busconfig>")
                         .toUtf8());
        // Closing flushes the buffered text, so the daemon finds a complete file.
        config.close();
        // Without forking, the daemon stays the direct child that process_ can kill; it prints its
        // address to standard output, descriptor 1.
        process_.start(daemon,
                       {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
        if (process_.waitForStarted(5000) && process_.waitForReadyRead(5000)) {
            address_ = QString::fromUtf8(process_.readLine()).trimmed();
        }
    }
    ~PrivateBus() {
        QDBusConnection::disconnectFromBus("quenvor-notifier");
        QDBusConnection::disconnectFromBus("notification-server");
        // The daemon is reaped here, before folder_, which holds its socket, is removed.
        process_.kill();
        process_.waitForFinished(5000);
    }

    const QString& address() const { return address_; }

  private:
    QTemporaryDir folder_;
    QProcess process_;
    QString address_;
};

// The Notifications service as far as the test needs it: keeps every call, answers Notify
// with an id.
class FakeNotificationServer : public QDBusVirtualObject {
  public:
    QList<QDBusMessage> calls;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        calls.append(message);
        // The unsigned literal travels as a D-Bus uint32, the type Notify returns. Every message
        // gets the same id.
        connection.send(message.createReply(QVariant::fromValue(7u)));
        return true;
    }
};

TEST(QtDesktopNotifier, PostsOneNotifyCallToTheNotificationServer) {
    PrivateBus bus;
    if (bus.address().isEmpty()) {
        GTEST_SKIP() << "no dbus-daemon to run a private bus (Debian package dbus-daemon)";
    }
    QDBusConnection serverBus = QDBusConnection::connectToBus(bus.address(), "notification-server");
    ASSERT_TRUE(serverBus.isConnected());
    FakeNotificationServer server;
    ASSERT_TRUE(serverBus.registerVirtualObject("/org/freedesktop/Notifications", &server));
    ASSERT_TRUE(serverBus.registerService("org.freedesktop.Notifications"));

    QtDesktopNotifier notifier(bus.address());
    notifier.post("Low battery charge", "Charge 9%, time remaining 00:12:34",
                  NotificationUrgency::Critical);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.calls.isEmpty(); }, 5000));
    QTest::qWait(50);  // a second call would have arrived by now
    ASSERT_EQ(server.calls.size(), 1);
    const QDBusMessage& call = server.calls[0];
    EXPECT_EQ(call.interface(), "org.freedesktop.Notifications");
    EXPECT_EQ(call.member(), "Notify");
    // One code per argument: s, u, s, s, s, as, a{sv}, i make the eight checked below.
    EXPECT_EQ(call.signature(), "susssasa{sv}i");
    const QList<QVariant> a = call.arguments();
    ASSERT_EQ(a.size(), 8);
    EXPECT_EQ(a[0].toString(), "Quenvor");
    EXPECT_EQ(a[1].toUInt(), 0u);
    EXPECT_EQ(a[2].toString(), "com.vantorel.quenvor");
    EXPECT_EQ(a[3].toString(), "Low battery charge");
    EXPECT_EQ(a[4].toString(), "Charge 9%, time remaining 00:12:34");
    EXPECT_TRUE(a[5].toStringList().isEmpty());
    const QVariantMap hints = qdbus_cast<QVariantMap>(a[6]);
    // The exact type is compared because value<uchar>() would also convert an int 2, while the
    // urgency hint has to be a byte.
    EXPECT_EQ(hints.value("urgency").metaType(), QMetaType::fromType<uchar>());
    EXPECT_EQ(hints.value("urgency").value<uchar>(), 2);
    EXPECT_EQ(hints.value("desktop-entry").toString(), "com.vantorel.quenvor");
    EXPECT_EQ(a[7].toInt(), -1);
}

TEST(QtDesktopNotifier, ANormalNotificationHasUrgencyOne) {
    PrivateBus bus;
    if (bus.address().isEmpty()) {
        GTEST_SKIP() << "no dbus-daemon to run a private bus (Debian package dbus-daemon)";
    }
    QDBusConnection serverBus = QDBusConnection::connectToBus(bus.address(), "notification-server");
    FakeNotificationServer server;
    ASSERT_TRUE(serverBus.registerVirtualObject("/org/freedesktop/Notifications", &server));
    ASSERT_TRUE(serverBus.registerService("org.freedesktop.Notifications"));
    // The notifier is a temporary, destroyed before the wait begins, so the call has to outlive
    // it.
    QtDesktopNotifier(bus.address()).post("a", "b", NotificationUrgency::Normal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.calls.isEmpty(); }, 5000));
    const QVariantMap hints = qdbus_cast<QVariantMap>(server.calls[0].arguments()[6]);
    EXPECT_EQ(hints.value("urgency").value<uchar>(), 1);
}

// Without a server on the bus, or without a bus, posting returns and changes nothing.
TEST(QtDesktopNotifier, WithoutANotificationServerOrABusNothingHappens) {
    PrivateBus bus;
    if (bus.address().isEmpty()) {
        GTEST_SKIP() << "no dbus-daemon to run a private bus (Debian package dbus-daemon)";
    }
    QtDesktopNotifier(bus.address()).post("Low battery charge", "x", NotificationUrgency::Critical);
    // Qt returns the existing connection for a name already in use, so a leftover one would hide
    // the missing bus from the next post.
    QDBusConnection::disconnectFromBus("quenvor-notifier");
    QTemporaryDir nowhere;
    // The folder is new and empty, so no socket exists at this path and connecting fails.
    QtDesktopNotifier("unix:path=" + nowhere.filePath("no-bus"))
        .post("Low battery charge", "x", NotificationUrgency::Critical);
    QTest::qWait(50);
    SUCCEED();
}

}  // namespace
