/*
 * Fills a dialog with processor, capability and policy values in one pass, then answers its
 * buttons. On Create the procedure calls fillSystemPowerFields, which reads each record through
 * ports.powerInformation just before showing it with the small text setters. Nothing is kept
 * between messages and no later message reads the records again, so the values shown are those of
 * the opening.
 */
#include "dialogs/SystemInfoDialog.h"

#include <cstdio>

#include "dialogs/Help.h"
#include "platform/Ports.h"
#include "platform/PowerInformation.h"
#include "resources/SystemInfoIds.h"

using namespace SystemInfoIds;

namespace {

constexpr int helpContextSystemInfo = 2004;

void setText(WindowHandle dialog, int id, const char* text) {
    ports.windowSystem->setControlText(dialog, id, text);
}

void setNumber(WindowHandle dialog, int id, unsigned value) {
    // Room for the ten digits of 4294967295 and the terminating zero.
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    setText(dialog, id, text);
}

// "Yes" only for exactly 1: any other value of the byte is "No".
void setYesNo(WindowHandle dialog, int id, std::uint8_t value) {
    setText(dialog, id, value == 1 ? "Yes" : "No");
}

// The records start all zero and the reads' results are not examined: a read that fails
// leaves zeros, which give the texts of a missing value.
void fillSystemPowerFields(WindowHandle dialog) {
    PowerInformation& power = *ports.powerInformation;
    ProcessorPowerInformation processor{};
    SystemPowerCapabilities capabilities{};
    SystemPowerPolicy policy{};

    power.readProcessorInformation(processor);
    // MaxMhz speaks for the whole record: when it is 0, CurrentMhz is not shown either, whatever
    // it holds. The test also depends on the record having been zeroed before the read.
    if (processor.MaxMhz == 0) {
        setText(dialog, ID_MAX_MHZ, "N/A");
        setText(dialog, ID_CURRENT_MHZ, "N/A");
    } else {
        setNumber(dialog, ID_MAX_MHZ, processor.MaxMhz);
        setNumber(dialog, ID_CURRENT_MHZ, processor.CurrentMhz);
    }

    power.readPowerCapabilities(capabilities);
    setYesNo(dialog, ID_UPS, capabilities.UpsPresent);
    setYesNo(dialog, ID_THERMAL, capabilities.ThermalControl);
    // The same rule as in setYesNo, exactly 1, but written out because the two limits hang on it:
    // with any other value they show "N/A" even if the record holds numbers for them.
    if (capabilities.ProcessorThrottle == 1) {
        setText(dialog, ID_THROTTLE, "Yes");
        setNumber(dialog, ID_MIN_THROTTLE, capabilities.ProcessorMinThrottle);
        setNumber(dialog, ID_MAX_THROTTLE, capabilities.ProcessorMaxThrottle);
    } else {
        setText(dialog, ID_THROTTLE, "No");
        setText(dialog, ID_MIN_THROTTLE, "N/A");
        setText(dialog, ID_MAX_THROTTLE, "N/A");
    }
    setYesNo(dialog, ID_VIDEO_DIM, capabilities.VideoDimPresent);
    setYesNo(dialog, ID_APM, capabilities.ApmPresent);
    setYesNo(dialog, ID_DISK_SPIN_DOWN, capabilities.DiskSpinDown);

    power.readPowerPolicy(policy);
    // A 0 is shown as a number here, without the "N/A" that the processor speeds get.
    setNumber(dialog, ID_FAN_TOLERANCE, policy.FanThrottleTolerance);
}

}  // namespace

bool systemPowerDialogProc(WindowHandle dialog, const WindowMessage& message) {
    switch (message.kind) {
        case MessageKind::Create:
            fillSystemPowerFields(dialog);  // not moved: it stays at its owner's client origin
            return true;
        case MessageKind::Command:
            switch (message.id) {  // by the identifier alone
                // No control is read back, so OK and Cancel have the same effect.
                case ID_OK:
                case ID_CANCEL:
                    ports.windowSystem->endDialog(dialog, 0);
                    return true;
                case ID_HELP:
                    showHelp(dialog, helpContextSystemInfo);
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}
