#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/StatusIcon.h"

// A status area that keeps what it was sent: the menu as built, each entry's state, and
// every picture and tooltip in the order sent.
class FakeStatusIcon : public StatusIcon {
  public:
    struct Entry {
        int id;  // 0 for a separator
        std::string text;
        bool checkable;
        int submenu = 0;  // the submenu's id that holds it; 0: the menu itself
    };
    bool tray = true;
    bool shown = false;
    Handler handler = nullptr;
    std::vector<Entry> menu;
    std::map<int, bool> enabled;
    std::map<int, bool> checked;
    std::map<int, bool> visible;  // entries never set are shown
    int openSubmenu = 0;
    std::vector<StatusIconPicture> pictures;
    std::vector<std::string> tooltips;

    bool trayAvailable() override { return tray; }
    void show(Handler h) override {
        shown = true;
        handler = h;
    }
    void addMenuEntry(int entryId, const char* text, bool checkable) override {
        menu.push_back({entryId, text, checkable, openSubmenu});
    }
    void addMenuSeparator() override { menu.push_back({0, "", false, openSubmenu}); }
    void beginSubmenu(int submenuId, const char* text) override {
        menu.push_back({submenuId, text, false, 0});
        openSubmenu = submenuId;
    }
    void endSubmenu() override { openSubmenu = 0; }
    void setEntryEnabled(int entryId, bool on) override { enabled[entryId] = on; }
    void setEntryChecked(int entryId, bool on) override { checked[entryId] = on; }
    void setEntryVisible(int entryId, bool on) override { visible[entryId] = on; }
    void setPicture(const StatusIconPicture& picture) override { pictures.push_back(picture); }
    void setTooltip(const std::string& text) override { tooltips.push_back(text); }
};
