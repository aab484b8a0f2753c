#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The user's configuration, and the settings file's format: 284 bytes, little-endian, at
// fixed offsets. On/off members count as on only when they hold exactly 1.
struct SettingsRecord {
    float sampleTimeSec;                 // seconds between samples; 0.1 to 600 from the dialog
    std::int32_t flashThresholdPercent;  // mini bars flash below this charge
    std::uint8_t autoLog;                // 1: rewrite the log after every sample
    std::uint8_t miniAlwaysOnTop;        // 1: the mini monitor is topmost
    std::uint8_t playSound;              // the dialog's sound box; nothing else reads it
    std::uint8_t padding1;
    std::uint16_t soundLevelPercent;  // the alarm plays below this charge; 0 never
    char soundFile[256];              // wave file path; not always zero-terminated when loaded
    std::uint16_t miniAlpha;          // mini monitor opacity, low byte used
    std::int32_t miniX;               // mini monitor's top-left corner on the screen
    std::int32_t miniY;
    std::uint8_t startSamplingOnRun;  // 1: start a run at start-up
    std::uint8_t startMiniOnRun;      // 1: open the mini monitor at start-up
    std::uint8_t padding2[2];
};

static_assert(sizeof(SettingsRecord) == 284);
static_assert(offsetof(SettingsRecord, flashThresholdPercent) == 4);
static_assert(offsetof(SettingsRecord, autoLog) == 8);
static_assert(offsetof(SettingsRecord, miniAlwaysOnTop) == 9);
static_assert(offsetof(SettingsRecord, playSound) == 10);
static_assert(offsetof(SettingsRecord, soundLevelPercent) == 12);
static_assert(offsetof(SettingsRecord, soundFile) == 14);
static_assert(offsetof(SettingsRecord, miniAlpha) == 270);
static_assert(offsetof(SettingsRecord, miniX) == 272);
static_assert(offsetof(SettingsRecord, miniY) == 276);
static_assert(offsetof(SettingsRecord, startSamplingOnRun) == 280);
static_assert(offsetof(SettingsRecord, startMiniOnRun) == 281);

// The settings, held in one record and kept in "qvconfig.dat" in the user's configuration
// folder (storage/OwnFiles.h).
class Settings {
  public:
    Settings();  // the defaults
    virtual ~Settings();

    // Reads the settings file over the record: 0 when it was read (a short file replaces
    // only the leading bytes), 1 when it cannot be opened or is not a regular file, the
    // record then unchanged. Only the start of the file that can matter is read.
    int load();

    // Replaces the settings file with the record: 0 when written, 1 when not, the old file
    // then as it was and the reason in the file system's last error text.
    int save();

    SettingsRecord record;
};

extern Settings settings;

// The file's bytes: the record with a 0x0D before every 0x0A.
std::string encodeSettingsFile(const SettingsRecord& record);

// Decodes a file's bytes over record: each 0x0D 0x0A pair becomes 0x0A, every other byte
// stays; at most the record's 284 bytes are replaced.
void decodeSettingsFile(std::string_view file, SettingsRecord& record);

// The sound file as a text: soundFile up to its terminator, at most its 256 bytes.
std::string soundFilePath(const SettingsRecord& record);
