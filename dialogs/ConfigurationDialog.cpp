#include "dialogs/ConfigurationDialog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "dialogs/Dialogs.h"
#include "dialogs/EntryNumbers.h"
#include "dialogs/Help.h"
#include "platform/FileChooser.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/OsVersion.h"
#include "platform/Ports.h"
#include "resources/ConfigurationTemplate.h"
#include "storage/SaveFailureBox.h"
#include "storage/Settings.h"

namespace {

constexpr int helpContextConfiguration = 2003;

// The sound file field holds at most 255 bytes and its terminating zero.
constexpr std::size_t soundFileBytes = sizeof(SettingsRecord::soundFile) - 1;

// Of the number edits, only this many leading characters are read.
constexpr std::size_t numberChars = 9;

constexpr int trackbarMaximum = 255;

constexpr int soundControls[] = {ID_SOUND_LEVEL, ID_SOUND_FILE, ID_BROWSE, ID_LEVEL_LABEL,
                                 ID_SOUND_FILE_LABEL};

WindowSystem& windows() {
    return *ports.windowSystem;
}

bool checked(WindowHandle dialog, int id) {
    return windows().isChecked(dialog, id);
}

// The alarm's controls follow its check box; "Start mini" follows "Start sampling" and
// keeps its check mark while disabled.
void applyEnablingRules(WindowHandle dialog) {
    const bool alarm = checked(dialog, ID_PLAY_SOUND);
    for (const int id : soundControls) {
        windows().enableControl(dialog, id, alarm);
    }
    windows().enableControl(dialog, ID_START_MINI, checked(dialog, ID_START_SAMPLING));
}

void fillControls(WindowHandle dialog) {
    settings.load();  // the file's values replace those in memory, whatever the ending
    const SettingsRecord& record = settings.record;
    WindowSystem& w = windows();
    w.setControlText(dialog, ID_SAMPLE_TIME, oneDecimal(record.sampleTimeSec).c_str());
    w.setControlText(dialog, ID_FLASH_THRESHOLD,
                     std::to_string(record.flashThresholdPercent).c_str());
    if (record.startSamplingOnRun == 1) {
        w.setCheck(dialog, ID_START_SAMPLING, true);
        if (record.startMiniOnRun == 1) {
            w.setCheck(dialog, ID_START_MINI, true);
        }
    } else {
        w.setCheck(dialog, ID_START_SAMPLING, false);
        w.setCheck(dialog, ID_START_MINI, false);
    }
    w.setCheck(dialog, ID_AUTO_LOG, record.autoLog == 1);
    w.setCheck(dialog, ID_ALWAYS_ON_TOP, record.miniAlwaysOnTop == 1);
    if (record.playSound == 1) {
        w.setCheck(dialog, ID_PLAY_SOUND, true);
        w.setControlText(dialog, ID_SOUND_LEVEL, std::to_string(record.soundLevelPercent).c_str());
        w.setControlText(dialog, ID_SOUND_FILE, soundFilePath(record).c_str());
    } else {
        w.setCheck(dialog, ID_PLAY_SOUND, false);
    }
    if (ports.osVersion->read().platformId == PLATFORM_WIN32_NT) {
        w.enableControl(dialog, ID_TRANSPARENCY, true);
    } else {
        w.setControlText(dialog, ID_TRANSPARENCY_LABEL,
                         "Transparency not supported in this windows version (min needed: 2000)");
    }
    w.setTrackbarRange(dialog, ID_TRANSPARENCY, 0, trackbarMaximum);
    w.setTrackbarPosition(dialog, ID_TRANSPARENCY, trackbarMaximum - record.miniAlpha);
    applyEnablingRules(dialog);
}

// Shows why an entry is refused; the dialog stays open with every entry as it was.
bool reject(WindowHandle dialog, const char* text) {
    ports.messageBoxes->show(dialog, text, "Input error", MessageButtons::Ok, MessageIcon::Warning);
    return false;
}

// The name from its last "." on is exactly ".wav", in these letters.
bool namesWaveFile(const std::string& path) {
    const std::size_t point = path.rfind('.');
    return point != std::string::npos && path.compare(point, std::string::npos, ".wav") == 0;
}

// "OK": checks the entries in a fixed order, the first failure shown; then stores every
// value at once and saves. True when the dialog ended.
bool confirm(WindowHandle dialog) {
    WindowSystem& w = windows();
    const bool autoLog = checked(dialog, ID_AUTO_LOG);
    const bool topmost = checked(dialog, ID_ALWAYS_ON_TOP);
    const bool startSampling = checked(dialog, ID_START_SAMPLING);
    const bool startMini = startSampling && checked(dialog, ID_START_MINI);
    const bool alarm = checked(dialog, ID_PLAY_SOUND);

    // With the alarm off the level stays 0 and the file empty, which silences it.
    std::int32_t level = 0;
    std::string soundFile;
    if (alarm) {
        soundFile = w.controlText(dialog, ID_SOUND_FILE);
        soundFile.resize(std::min(soundFile.size(), soundFile.find('\0')));
        if (soundFile.empty()) {
            return reject(dialog, "Please enter a sound file to play");
        }
        // A longer path than the field holds names a file that the alarm could not play.
        if (soundFile.size() > soundFileBytes || !ports.fileSystem->canReadFile(soundFile)) {
            return reject(dialog, "Please enter a valid sound file to play, coudn't open file");
        }
        if (!namesWaveFile(soundFile)) {
            return reject(dialog, "Please enter a wave (.wav) file to play, wrong filetype");
        }
        level = leadingWholeNumber(w.controlText(dialog, ID_SOUND_LEVEL), numberChars);
        if (level < 0 || level > 100) {
            return reject(dialog, "Please enter a Level % between 0 and 100");
        }
    }
    const std::int32_t flashThreshold =
        signedWholeNumber(w.controlText(dialog, ID_FLASH_THRESHOLD));
    if (flashThreshold < 0 || flashThreshold > 100) {
        return reject(dialog, "Please enter a Flash level % between 0 and 100");
    }
    // Compared in float, so that 0.1 and 600 themselves pass.
    const float sampleTime =
        roundedToFloat(leadingDecimal(w.controlText(dialog, ID_SAMPLE_TIME), numberChars));
    if (!(sampleTime >= 0.1f && sampleTime <= 600.0f)) {
        return reject(dialog,
                      "The sample time interval entered is out of range\n"
                      "Valid sampling intervals are in the range\n"
                      "Min: 0.1 sec.   Max: 600 sec.");
    }
    if (sampleTime != settings.record.sampleTimeSec) {
        ports.messageBoxes->show(dialog,
                                 "New sample time will be used the next time 'Start' is clicked",
                                 "Sample time change", MessageButtons::Ok, MessageIcon::None);
    }
    const int transparency =
        std::clamp(w.trackbarPosition(dialog, ID_TRANSPARENCY), 0, trackbarMaximum);

    // All at once, with no call in between that could run a sample tick.
    SettingsRecord& record = settings.record;
    record.soundLevelPercent = static_cast<std::uint16_t>(level);
    record.miniAlwaysOnTop = topmost ? 1 : 0;
    record.autoLog = autoLog ? 1 : 0;
    record.playSound = alarm ? 1 : 0;
    record.startSamplingOnRun = startSampling ? 1 : 0;
    record.startMiniOnRun = startMini ? 1 : 0;
    record.sampleTimeSec = sampleTime;
    // Up to and including the terminator; the bytes after it keep what they held.
    std::memcpy(record.soundFile, soundFile.c_str(), soundFile.size() + 1);
    record.miniAlpha = static_cast<std::uint16_t>(trackbarMaximum - transparency);
    record.flashThresholdPercent = flashThreshold;

    if (settings.save() != 0) {
        showSaveFailure(dialog);  // the new values stay in memory
    }
    w.endDialog(dialog, 0);
    return true;
}

// "Browse": the chosen file's full path into the sound file edit; nothing on a cancel,
// nor for a path longer than the field holds. The chooser starts at the file in the edit.
void chooseSoundFile(WindowHandle dialog) {
    std::string path;
    if (ports.fileChooser->chooseExistingFile(dialog, "Select a sound file", "Wave Files (*.wav)",
                                              "*.wav", "wav",
                                              windows().controlText(dialog, ID_SOUND_FILE), path) &&
        path.size() <= soundFileBytes) {
        windows().setControlText(dialog, ID_SOUND_FILE, path.c_str());
    }
}

}  // namespace

bool configurationDialogProc(WindowHandle dialog, const WindowMessage& message) {
    switch (message.kind) {
        case MessageKind::Create:
            fillControls(dialog);
            return false;  // the keyboard focus is left alone
        case MessageKind::Command:
            // Before every command, whatever its control.
            applyEnablingRules(dialog);
            switch (message.id) {
                case ID_OK:
                    return confirm(dialog);
                case ID_CANCEL:
                    windows().endDialog(dialog, 0);
                    return true;
                case ID_HELP:
                    showHelp(dialog, helpContextConfiguration);
                    return false;
                case ID_BROWSE:
                    chooseSoundFile(dialog);
                    return false;
                default:
                    return false;
            }
        default:
            return false;
    }
}

void openConfigurationDialog(WindowHandle owner) {
    ports.windowSystem->runDialog(configurationTemplate, configurationDialogProc, owner);
}
