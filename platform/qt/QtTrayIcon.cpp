#include "platform/qt/QtTrayIcon.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QIcon>

#include "platform/qt/BatteryIconEngine.h"
#include "platform/qt/FirstFrame.h"

namespace {

// A full blink, hidden and shown, takes 1000 ms.
constexpr int blinkHalfMs = 500;  // the mini monitor's blink: one half a paint

}  // namespace

QtTrayIcon::QtTrayIcon(Diagnostics* report) : report_(report) {
    blink_.setInterval(blinkHalfMs);
    QObject::connect(&blink_, &QTimer::timeout, &menu_, [this] {
        fillHidden_ = !fillHidden_;
        updateIcon();
    });
    QObject::connect(&menu_, &QMenu::aboutToShow, &menu_, [this] {
        if (handler_ != nullptr && QApplication::activeModalWidget() == nullptr) {
            handler_(menuOpening);
        }
        syncEnabled();
    });
}

QSystemTrayIcon& QtTrayIcon::tray() {
    if (!tray_) {
        tray_ = std::make_unique<QSystemTrayIcon>();
        QObject::connect(
            tray_.get(), &QSystemTrayIcon::activated, tray_.get(),
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                    choose(iconActivated);
                }
            });
        tray_->setToolTip(tooltip_);
        // Must follow the making of tray_, since updateIcon does nothing while it is null.
        updateIcon();
    }
    return *tray_;
}

QtTrayIcon::~QtTrayIcon() = default;

bool QtTrayIcon::trayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::show(Handler handler) {
    handler_ = handler;
    // The registration, a connection and a few round trips on the bus, waits for the main
    // window's first frame.
    firstFrame::later(&menu_, [this] {
        const bool xembed = QGuiApplication::platformName() == QLatin1String("xcb");
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            if (report_ != nullptr) {
                report_->tell("quenvor: no D-Bus session bus (" +
                              bus.lastError().message().toStdString() +
                              (xembed ? "); the panel icon goes to an XEmbed tray, if any"
                                      : "); no panel icon"));
            }
        }
        // Where no StatusNotifierItem host answers, Qt's icon falls back to the XEmbed tray,
        // which only its xcb platform has: shown on another platform (wayland, offscreen), it
        // connects to a signal of xcb's that is not there, and warns. Qt asks for the host
        // once a process, so no icon can come there later either: it is not shown at all.
        if (!xembed && !QSystemTrayIcon::isSystemTrayAvailable()) {
            return;
        }
        // A panel that restarts brings a new watcher: Qt's item registers with it again.
        tray().setContextMenu(&menu_);
        tray().show();
    });
}

void QtTrayIcon::addMenuEntry(int entryId, const char* text, bool checkable) {
    QAction* action = filling_->addAction(QString::fromUtf8(text));
    action->setCheckable(checkable);
    QObject::connect(action, &QAction::triggered, &menu_, [this, entryId] { choose(entryId); });
    actions_[entryId] = action;
    enabled_[entryId] = true;
}

void QtTrayIcon::addMenuSeparator() {
    filling_->addSeparator();
}

void QtTrayIcon::beginSubmenu(int submenuId, const char* text) {
    // Owned by the menu, so it goes with it.
    filling_ = new QMenu(QString::fromUtf8(text), &menu_);
    actions_[submenuId] = menu_.addMenu(filling_);
    enabled_[submenuId] = true;
    QObject::connect(filling_, &QMenu::aboutToShow, &menu_, [this] { syncEnabled(); });
}

void QtTrayIcon::endSubmenu() {
    filling_ = &menu_;
}

void QtTrayIcon::setEntryVisible(int entryId, bool visible) {
    const auto found = actions_.find(entryId);
    if (found != actions_.end() && found->second->isVisible() != visible) {
        found->second->setVisible(visible);
    }
}

// enabled_ keeps what the program asked for, apart from the modal state: an entry enabled while a
// dialog is open stays grey until a sync after the dialog's end.
void QtTrayIcon::setEntryEnabled(int entryId, bool enabled) {
    enabled_[entryId] = enabled;
    syncEnabled();
}

void QtTrayIcon::setEntryChecked(int entryId, bool checked) {
    const auto found = actions_.find(entryId);
    if (found != actions_.end() && found->second->isChecked() != checked) {
        // setChecked does not emit triggered, so the program's own change does not come back
        // through choose.
        found->second->setChecked(checked);
    }
}

void QtTrayIcon::setPicture(const StatusIconPicture& picture) {
    picture_ = picture;
    if (picture.blinking) {
        // A running timer is left alone; restarting it with each new picture would put off the
        // next flip.
        if (!blink_.isActive()) {
            blink_.start();
        }
    } else {
        blink_.stop();
        // The blink may have stopped in its hidden half, so the fill is brought back.
        fillHidden_ = false;
    }
    updateIcon();
}

void QtTrayIcon::setTooltip(const std::string& text) {
    tooltip_ = QString::fromStdString(text);
    if (tray_) {
        tray_->setToolTip(tooltip_);
    }
}

void QtTrayIcon::updateIcon() {
    if (tray_) {
        // QIcon takes ownership of the engine.
        tray_->setIcon(QIcon(new BatteryIconEngine(picture_, fillHidden_)));
        ++iconChanges_;
    }
}

void QtTrayIcon::choose(int entryId) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
        // The choice is dropped, not kept for when the dialog ends.
        return;
    }
    if (handler_ != nullptr) {
        handler_(entryId);
    }
}

void QtTrayIcon::syncEnabled() {
    const bool modal = QApplication::activeModalWidget() != nullptr;
    for (const auto& [id, action] : actions_) {
        const bool enabled = enabled_[id] && !modal;
        if (action->isEnabled() != enabled) {
            action->setEnabled(enabled);
        }
    }
}
