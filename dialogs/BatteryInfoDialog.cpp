/*
 * Shows the details of one battery slot at a time in a modal dialog. Creation prepares the
 * controls and runs a first query, whose result is kept as file-level state beside the selected
 * slot. Picking a slot only redraws from that result, while Refresh replaces it with a new query
 * and redraws the same slot. Validity flags decide, field by field, between a value and a fallback
 * text. Destroying the dialog frees the result.
 */
#include "dialogs/BatteryInfoDialog.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "battery/BatteryChemistryTable.h"
#include "battery/BatterySlotSet.h"
#include "battery/DriverText.h"
#include "dialogs/DialogPlacement.h"
#include "dialogs/Help.h"
#include "monitor/MonitorState.h"
#include "platform/Ports.h"
#include "resources/BatteryInfoIds.h"

using namespace BatteryInfoIds;

namespace {

// The slot buttons, first slot first.
constexpr ControlId slotButtons[BatterySlotSet::slotCount] = {ID_SLOT_1, ID_SLOT_2, ID_SLOT_3,
                                                              ID_SLOT_4};
constexpr const char* slotIcons[BatterySlotSet::slotCount] = {"Slot1", "Slot2", "Slot3", "Slot4"};

constexpr int helpContextBatteryInfo = 2002;

// Bytes of a driver text once converted for display, the terminating zero included.
constexpr std::size_t displayTextBytes = 256;

// The dialog's state; there is at most one such dialog, since it is modal.
std::unique_ptr<BatterySlotSet> infoSlotSet;
// Zero-based index into the arrays of the slot set. Only initBatteryInfo and runCommand assign it,
// so it stays between 0 and slotCount - 1.
int selectedSlot = 0;

void setText(WindowHandle dialog, int id, const char* text) {
    ports.windowSystem->setControlText(dialog, id, text);
}

// Formats into a fixed buffer and sets the control's text; anything beyond 127 bytes is cut. The
// attribute names the positions of the format and of its first argument, so that the compiler
// checks them against each other.
[[gnu::format(printf, 3, 4)]] void setFormatted(WindowHandle dialog, int id, const char* format,
                                                ...) {
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    setText(dialog, id, text);
}

// Removes the control characters (C0, DEL and C1) from UTF-8 text; what stays is still
// whole characters.
void dropControlCharacters(char* text) {
    const char* from = text;
    // The text is compacted in place: the write position never passes the read position, as each
    // step writes at most as many bytes as it reads.
    char* to = text;
    while (*from != '\0') {
        const auto byte = static_cast<unsigned char>(*from);
        // Reading one byte ahead stays within the text, because the current byte is not the
        // terminator; at the last byte this is the terminator itself.
        const auto next = static_cast<unsigned char>(from[1]);
        if (byte < 0x20 || byte == 0x7F) {
            ++from;
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // C1 characters take two bytes in UTF-8 and both must go: U+0085 is C2 85. A no-break
            // space, C2 A0, lies outside the range and stays.
            from += 2;
        } else {
            *to++ = *from++;
        }
    }
    *to = '\0';
}

// Shows a text from the driver, or N/A when its flag is zero. The control characters are dropped
// after the conversion, since the filter works on UTF-8 bytes.
void setDriverText(WindowHandle dialog, int id, std::int32_t valid,
                   const char16_t (&text)[batteryTextUnits]) {
    if (!valid) {
        setText(dialog, id, "N/A");
        return;
    }
    char converted[displayTextBytes];
    driverTextToUtf8(text, converted, sizeof converted);  // cut on a character boundary
    dropControlCharacters(converted);
    setText(dialog, id, converted);
}

// The status as a whole value: combinations other than on line and charging, or critical
// and discharging, have no text.
const char* powerStateText(std::uint32_t powerState) {
    switch (powerState) {
        case 0:
            return "Not in use";
        case BATTERY_POWER_ON_LINE:
            return "A/C Powered";
        case BATTERY_DISCHARGING:
            return "Discharging";
        case BATTERY_CHARGING:
        case BATTERY_POWER_ON_LINE | BATTERY_CHARGING:
            return "Charging";
        case BATTERY_CRITICAL:
        case BATTERY_CRITICAL | BATTERY_DISCHARGING:
            return "Critical";
        default:
            return "N/A";
    }
}

// The bar's position for a percentage: truncated toward zero; a value that is not a number
// is 0 and one beyond the integers is kept to them.
int barPosition(float percent) {
    if (std::isnan(percent)) {
        return 0;
    }
    // As a float this limit rounds up to 2147483648, the first value too large for an int. The
    // next float below it is 2147483520, which still fits, so the cast further down stays in
    // range.
    if (percent >= 2147483647.0f) {
        return INT32_MAX;
    }
    if (percent <= -2147483648.0f) {
        return INT32_MIN;
    }
    // Drops the fraction: 99.9 puts the bar at 99, although the percentage text shows 99.9%.
    return static_cast<int>(percent);
}

// Picks one text in order of precedence: an invalid estimate comes first, then mains power, which
// hides even a known estimate, then the estimate itself. Only an unknown estimate looks at the
// battery's state, to tell an idle battery from a missing value.
void showRemainingTime(WindowHandle dialog, const BatterySlotSet& set, int s) {
    if (!set.estimatedTimeValid[s]) {
        setText(dialog, ID_TIME_REMAINING, "N/A");
    } else if (set.powerStatusCopy.ACLineStatus == AC_LINE_ONLINE) {
        setText(dialog, ID_TIME_REMAINING, "A/C Power");
    } else if (set.estimatedTime[s] != BATTERY_UNKNOWN_TIME) {
        setFormatted(dialog, ID_TIME_REMAINING, "%u", set.estimatedTime[s]);
    } else if (set.statusValid[s] == 1 && set.status[s].PowerState == 0) {
        setText(dialog, ID_TIME_REMAINING, "Not in use");
    } else {
        setText(dialog, ID_TIME_REMAINING, "N/A");
    }
}

// Writes every field for selectedSlot from the stored set, without a query. Each branch sets some
// text or position, because the controls still hold the values of the slot shown before.
void showBatterySlot(WindowHandle dialog) {
    // There is no set before the first query, during a refresh or after the dialog is destroyed.
    if (!infoSlotSet) {
        return;
    }
    const BatterySlotSet& set = *infoSlotSet;
    const int s = selectedSlot;
    const BatteryInformation& info = set.info[s];
    const BatteryStatus& status = set.status[s];
    // Chooses the unit for the two capacities and the rate further down.
    const bool relative = (info.Capabilities & BATTERY_CAPACITY_RELATIVE) != 0;

    setDriverText(dialog, ID_MANUFACTURER, set.manufacturerNameValid[s], set.manufacturerName[s]);
    setDriverText(dialog, ID_DEVICE_NAME, set.deviceNameValid[s], set.deviceName[s]);
    setDriverText(dialog, ID_SERIAL_NUMBER, set.serialNumberValid[s], set.serialNumber[s]);
    setDriverText(dialog, ID_UNIQUE_ID, set.uniqueIdValid[s], set.uniqueId[s]);
    showRemainingTime(dialog, set, s);

    if (set.temperatureValid[s]) {
        setFormatted(dialog, ID_TEMPERATURE, "%u", set.temperature[s]);  // tenths of a kelvin
    } else {
        setText(dialog, ID_TEMPERATURE, "N/A");
    }

    if (set.manufactureDateValid[s]) {
        const BatteryManufactureDate& date = set.manufactureDate[s];
        setFormatted(dialog, ID_MANUFACTURE_DATE, "%d-%d-%d", date.Year, date.Month, date.Day);
    } else {
        setText(dialog, ID_MANUFACTURE_DATE, "N/A");
    }

    // These five fields come from one information request, so they are filled or set to N/A
    // together.
    if (set.infoValid[s]) {
        // The short-term flag is tested first, so a battery with both flags shows as "Fail safe".
        const char* use = (info.Capabilities & BATTERY_IS_SHORT_TERM) != 0    ? "Fail safe"
                          : (info.Capabilities & BATTERY_SYSTEM_BATTERY) != 0 ? "Normal operation"
                                                                              : "N/A";
        setText(dialog, ID_TYPE_OF_USE, use);
        setText(dialog, ID_RECHARGEABLE, info.Technology != 0 ? "Yes" : "No");
        const char* chemistry = BatteryChemistryTable::lookup(info.Chemistry);
        // A chemistry without a table entry leaves the field empty; N/A is kept for a failed
        // information request.
        setText(dialog, ID_CHEMISTRY, chemistry != nullptr ? chemistry : "");
        setFormatted(dialog, ID_DESIGN_CAPACITY, relative ? "%u Units" : "%u mWh",
                     info.DesignedCapacity);
        setFormatted(dialog, ID_FULL_CAPACITY, relative ? "%u Units" : "%u mWh",
                     info.FullChargedCapacity);
    } else {
        for (const int id : {ID_TYPE_OF_USE, ID_RECHARGEABLE, ID_CHEMISTRY, ID_DESIGN_CAPACITY,
                             ID_FULL_CAPACITY}) {
            setText(dialog, id, "N/A");
        }
    }

    // Always mWh, also for a battery that reports relative units.
    if (set.statusValid[s] && status.Capacity != BATTERY_UNKNOWN_CAPACITY) {
        setFormatted(dialog, ID_CURRENT_CAPACITY, "%u mWh", status.Capacity);
    } else {
        setText(dialog, ID_CURRENT_CAPACITY, "N/A");
    }

    if (set.infoValid[s]) {
        setFormatted(dialog, ID_ALERT_LEVELS, "W: %u / L: %u", info.DefaultAlert1,
                     info.DefaultAlert2);
        // A bias of zero is shown as a real answer, "None", while a cycle count of zero is shown
        // as N/A.
        if (info.CriticalBias != 0) {
            setFormatted(dialog, ID_CRITICAL_BIAS, "%u", info.CriticalBias);
        } else {
            setText(dialog, ID_CRITICAL_BIAS, "None");
        }
        if (info.CycleCount != 0) {
            setFormatted(dialog, ID_CYCLE_COUNT, "%u", info.CycleCount);
        } else {
            setText(dialog, ID_CYCLE_COUNT, "N/A");
        }
    } else {
        for (const int id : {ID_ALERT_LEVELS, ID_CRITICAL_BIAS, ID_CYCLE_COUNT}) {
            setText(dialog, id, "N/A");
        }
    }

    // The bar follows the status flag, the percentage text the information flag.
    ports.windowSystem->setProgressPosition(dialog, ID_CHARGE_BAR,
                                            set.statusValid[s] ? barPosition(set.percent[s]) : 0);
    if (set.infoValid[s]) {
        // One decimal, rounded: 87.46 shows as 87.5%. The doubled percent sign prints a single
        // one.
        setFormatted(dialog, ID_PERCENT, "%0.1f%%", static_cast<double>(set.percent[s]));
    } else {
        setText(dialog, ID_PERCENT, "N/A");
    }

    // The flag is tested first because a zero PowerState has a text of its own, "Not in use".
    setText(dialog, ID_STATUS, set.statusValid[s] ? powerStateText(status.PowerState) : "N/A");

    if (set.statusValid[s] && status.Voltage != BATTERY_UNKNOWN_VOLTAGE) {
        // Millivolts times the single-precision 0.001, so that 16805 shows as 16.81.
        setFormatted(dialog, ID_VOLTAGE, "%0.2f Volts",
                     static_cast<double>(status.Voltage) * static_cast<double>(0.001f));
    } else {
        setText(dialog, ID_VOLTAGE, "N/A");
    }

    // Capabilities is all zero bytes when the information request failed: then mW.
    if (set.statusValid[s] && status.Rate != BATTERY_UNKNOWN_RATE) {
        // The rate is signed, so a negative one keeps its minus sign.
        setFormatted(dialog, ID_RATE, relative ? "%d Units/h" : "%d mW", status.Rate);
    } else {
        setText(dialog, ID_RATE, "N/A");
    }

    // Slots count from 0 here and from 1 on screen: index 0 is "Slot 1".
    setFormatted(dialog, ID_INFO_GROUP, "Battery Information (Slot %d)", s + 1);
}

// Replaces the slot set with a fresh query and shows it. Close, Refresh and Help are disabled
// first and enabled again last, so that they cannot be used while the set is being replaced.
// selectedSlot is left alone, so the same slot stays in view.
void refreshBatteryInfo(WindowHandle dialog) {
    WindowSystem& windows = *ports.windowSystem;
    windows.enableControl(dialog, ID_CLOSE, false);
    windows.enableControl(dialog, ID_REFRESH, false);
    windows.enableControl(dialog, ID_HELP, false);
    // Frees the old set before the new one is built, so that two sets never exist at once.
    infoSlotSet.reset();
    infoSlotSet = std::make_unique<BatterySlotSet>(dialog);  // the whole query
    showBatterySlot(dialog);
    for (int slot = BatterySlotSet::slotCount - 1; slot >= 0; --slot) {
        // Enables as many buttons as there are devices, from the first slot on: with a deviceCount
        // of 2, slots 1 and 2 are enabled and slots 3 and 4 disabled.
        windows.enableControl(dialog, slotButtons[slot], infoSlotSet->deviceCount >= slot + 1);
    }
    setFormatted(dialog, ID_SLOT_GROUP,
                 "Select a battery slot (%d Slots and %d Batteries available)",
                 infoSlotSet->deviceCount, infoSlotSet->batteryCount);
    windows.enableControl(dialog, ID_CLOSE, true);
    windows.enableControl(dialog, ID_REFRESH, true);
    windows.enableControl(dialog, ID_HELP, true);
}

// Prepares the controls once per dialog and ends with the first query. The state outlives a
// dialog, so the slot is set back to the first one here; otherwise a new dialog would open on the
// slot last picked.
void initBatteryInfo(WindowHandle dialog) {
    WindowSystem& windows = *ports.windowSystem;
    selectedSlot = 0;
    infoSlotSet.reset();
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        windows.setButtonIcon(dialog, slotButtons[slot], slotIcons[slot]);
    }
    // The range is that of a percentage, so barPosition's result needs no scaling. It is set
    // before the refresh, which already moves the bar.
    windows.setProgressRange(dialog, ID_CHARGE_BAR, 0, 100);
    windows.setProgressStep(dialog, ID_CHARGE_BAR, 1);
    windows.setProgressColours(dialog, ID_CHARGE_BAR, Rgb{230, 0, 0}, Rgb{0, 0, 0});
    refreshBatteryInfo(dialog);
}

// Tries the slot buttons first, then the fixed commands. Returns false for an identifier it does
// not know, which leaves the message unhandled.
bool runCommand(WindowHandle dialog, int id) {
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        if (id == slotButtons[slot]) {
            // Must be set before the redraw, which reads the slot from here and not from an
            // argument.
            selectedSlot = slot;
            showBatterySlot(dialog);
            return true;
        }
    }
    switch (id) {
        case ID_REFRESH:
            refreshBatteryInfo(dialog);
            return true;
        case ID_HELP:
            showHelp(dialog, helpContextBatteryInfo);
            return true;
        // Cancel ends the dialog just as Close does, with the same result of 0.
        case ID_CLOSE:
        case ID_CANCEL:
            ports.windowSystem->endDialog(dialog, 0);
            return true;
        default:
            return false;
    }
}

}  // namespace

// Routes the dialog's messages and returns true for those it handled. Creation places the dialog
// before the query fills it.
bool batteryInfoDialogProc(WindowHandle dialog, const WindowMessage& message) {
    switch (message.kind) {
        case MessageKind::Create:
            centreOnMainWindow(dialog, mainWindow);
            initBatteryInfo(dialog);
            return true;
        case MessageKind::Command:
            return runCommand(dialog, message.id);  // by the identifier alone
        case MessageKind::Destroy:
            // The set is held at file level, so without this it would stay in memory until the
            // next dialog or the end of the program.
            infoSlotSet.reset();
            return true;
        default:
            return false;
    }
}
