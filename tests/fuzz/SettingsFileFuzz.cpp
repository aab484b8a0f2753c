// Feeds any bytes to the settings file's decoder, as a corrupt or hostile qvconfig.dat
// would. The decoded record must encode to a file that decodes to the same record, and
// the sound file's path must stay within its field.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "storage/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    SettingsRecord record = Settings().record;
    decodeSettingsFile(file, record);
    if (soundFilePath(record).size() > sizeof record.soundFile) {
        std::abort();
    }
    SettingsRecord again = Settings().record;
    decodeSettingsFile(encodeSettingsFile(record), again);
    if (std::memcmp(&record, &again, sizeof record) != 0) {
        std::abort();
    }
    return 0;
}
