#pragma once

#include <cstdint>
#include <string>

// The picture of the system's charge that the panel icon shows; the icon draws it at
// whatever size and pixel density the panel asks for.
struct StatusIconPicture {
    std::uint8_t fillPercent;   // 0 to 100: how much of the battery's body is filled
    bool onAc;                  // the fill is green on A/C power, red on battery
    bool charging;              // a bolt over the battery
    bool blinking;              // the fill shows and hides, about once a second
    bool percentShown = false;  // the fill percent written over the battery
    bool operator==(const StatusIconPicture&) const = default;
};

// An icon in the desktop panel's status area (the notification area), with a menu of
// entries and a tooltip. Entries are known by the ids their adder chose.
class StatusIcon {
  public:
    virtual ~StatusIcon() = default;

    // What the user did: an entry's id, iconActivated for a click on the icon itself, or
    // menuOpening when the menu is about to be shown (its entries may be set anew then).
    using Handler = void (*)(int entryId);
    static constexpr int iconActivated = 0;
    static constexpr int menuOpening = -1;

    // Whether the desktop has a status area now; without one the icon is not shown (and
    // shows by itself when one appears).
    virtual bool trayAvailable() = 0;

    // Puts the icon in the status area, its menu as built so far; handler gets the user's
    // choices.
    virtual void show(Handler handler) = 0;

    virtual void addMenuEntry(int entryId, const char* text, bool checkable) = 0;
    virtual void addMenuSeparator() = 0;
    // The entries and separators added from beginSubmenu to endSubmenu go into a submenu,
    // itself an entry of the menu known by submenuId (enabled, shown or hidden as one).
    virtual void beginSubmenu(int submenuId, const char* text) = 0;
    virtual void endSubmenu() = 0;
    virtual void setEntryEnabled(int entryId, bool enabled) = 0;
    virtual void setEntryChecked(int entryId, bool checked) = 0;
    // A hidden entry is not in the menu the panel shows (every entry is shown at first).
    virtual void setEntryVisible(int entryId, bool visible) = 0;

    // Each call is sent on to the panel: the caller sends only changes.
    virtual void setPicture(const StatusIconPicture& picture) = 0;
    virtual void setTooltip(const std::string& text) = 0;  // UTF-8, lines by '\n'
};
