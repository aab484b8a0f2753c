// Feeds any bytes to the shared record's formatters, as a corrupt or hostile record that
// quenvor-status reads would. Every output must be valid UTF-8 (a cut in the middle of a
// character would break the terminals and parsers that read it).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/quenvor-status/SharedStatusMetrics.h"
#include "tools/quenvor-status/SharedStatusText.h"

namespace {

bool isUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        std::uint32_t least = 0;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            least = 0x10000;
        } else if (lead >= 0xE0) {
            length = lead < 0xF0 ? 3 : 0;
            least = 0x800;
        } else if (lead >= 0xC2) {
            length = 2;
            least = 0x80;
        } else if (lead >= 0x80) {
            return false;
        }
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SharedStatusRecord record{};
    std::memcpy(&record, data, size < sizeof record ? size : sizeof record);
    if (!isUtf8(sharedStatusText(record)) || !isUtf8(sharedStatusJson(record, true)) ||
        !isUtf8(sharedStatusJson(record, false)) || !isUtf8(sharedStatusMetrics(&record, true))) {
        std::abort();
    }
    return 0;
}
