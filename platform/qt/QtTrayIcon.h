#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/Diagnostics.h"
#include "platform/StatusIcon.h"

// The status icon port on Qt's QSystemTrayIcon: a StatusNotifierItem with its menu over
// D-Bus where the desktop runs a StatusNotifierWatcher, the XEmbed tray elsewhere, nothing
// without a status area. A watcher that goes away and comes back gets the icon again.
// While a modal dialog is open the menu's entries are disabled and a click on the icon
// raises the dialog: the program answers nothing else meanwhile, as its windows do not.
class QtTrayIcon : public StatusIcon {
  public:
    // report: standard error (null: nowhere).
    explicit QtTrayIcon(Diagnostics* report = nullptr);
    ~QtTrayIcon() override;

    bool trayAvailable() override;
    void show(Handler handler) override;
    void addMenuEntry(int entryId, const char* text, bool checkable) override;
    void addMenuSeparator() override;
    void beginSubmenu(int submenuId, const char* text) override;
    void endSubmenu() override;
    void setEntryEnabled(int entryId, bool enabled) override;
    void setEntryChecked(int entryId, bool checked) override;
    void setEntryVisible(int entryId, bool visible) override;
    void setPicture(const StatusIconPicture& picture) override;
    void setTooltip(const std::string& text) override;

    // The Qt side, for tests.
    QSystemTrayIcon& trayIcon() { return tray(); }
    QMenu& menu() { return menu_; }
    int iconChanges() const { return iconChanges_; }

  private:
    // Qt's icon, made at its first use: making it asks the platform for a status area (a
    // connection to the session bus and round trips), which the first window does not wait
    // for.
    QSystemTrayIcon& tray();
    void updateIcon();
    void choose(int entryId);
    void syncEnabled();

    Diagnostics* report_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    QMenu menu_;
    QMenu* filling_ = &menu_;  // the menu that entries are added to: menu_ or a submenu
    QTimer blink_;
    std::map<int, QAction*> actions_;
    std::map<int, bool> enabled_;
    Handler handler_ = nullptr;
    StatusIconPicture picture_{0, false, false, false};
    QString tooltip_;
    bool fillHidden_ = false;
    int iconChanges_ = 0;
};
