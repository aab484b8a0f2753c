#include "storage/Settings.h"

#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "storage/OwnFiles.h"

namespace {

// The most of a file that can matter: a record whose every byte is 0x0A is stored in 568
// bytes, and one byte more tells whether a last 0x0D belongs to a pair. Whatever stands
// beyond is ignored anyway, so a file of any size costs no more than this.
constexpr std::size_t settingsFileReadBytes = 2 * sizeof(SettingsRecord) + 1;

}  // namespace

Settings settings;

Settings::Settings() {
    std::memset(&record, 0, sizeof record);
    record.sampleTimeSec = 10.0f;
    record.flashThresholdPercent = 10;
    record.autoLog = 0;
    record.miniAlwaysOnTop = 1;
    record.playSound = 0;
    record.soundLevelPercent = 10;
    record.miniAlpha = 190;
    record.miniX = 0;
    record.miniY = 0;
    record.startSamplingOnRun = 0;
    record.startMiniOnRun = 0;
}

Settings::~Settings() = default;

int Settings::load() {
    std::string file;
    if (!ports.fileSystem->readFile(settingsFilePath(), file, settingsFileReadBytes)) {
        return 1;
    }
    decodeSettingsFile(file, record);
    return 0;
}

int Settings::save() {
    return ports.fileSystem->replaceFile(settingsFilePath(), encodeSettingsFile(record),
                                         FileSystem::Durability::Flushed)
               ? 0
               : 1;
}

std::string encodeSettingsFile(const SettingsRecord& record) {
    const auto* bytes = reinterpret_cast<const char*>(&record);
    std::string file;
    file.reserve(sizeof record + 8);
    for (std::size_t i = 0; i < sizeof record; ++i) {
        if (bytes[i] == '\n') {
            file += '\r';
        }
        file += bytes[i];
    }
    return file;
}

void decodeSettingsFile(std::string_view file, SettingsRecord& record) {
    auto* bytes = reinterpret_cast<char*>(&record);
    std::size_t used = 0;
    for (std::size_t i = 0; i < file.size() && used < sizeof record; ++i) {
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') {
            continue;  // the pair stands for its 0x0A
        }
        bytes[used++] = file[i];
    }
}

std::string soundFilePath(const SettingsRecord& record) {
    return std::string(record.soundFile, strnlen(record.soundFile, sizeof record.soundFile));
}
