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
    };
    bool tray = true;
    bool shown = false;
    Handler handler = nullptr;
    std::vector<Entry> menu;
    std::map<int, bool> enabled;
    std::map<int, bool> checked;
    std::vector<StatusIconPicture> pictures;
    std::vector<std::string> tooltips;

    bool trayAvailable() override { return tray; }
    void show(Handler h) override {
        shown = true;
        handler = h;
    }
    void addMenuEntry(int entryId, const char* text, bool checkable) override {
        menu.push_back({entryId, text, checkable});
    }
    void addMenuSeparator() override { menu.push_back({0, "", false}); }
    void setEntryEnabled(int entryId, bool on) override { enabled[entryId] = on; }
    void setEntryChecked(int entryId, bool on) override { checked[entryId] = on; }
    void setPicture(const StatusIconPicture& picture) override { pictures.push_back(picture); }
    void setTooltip(const std::string& text) override { tooltips.push_back(text); }
};
