/*
 * Walks a RIFF file's chunks from byte 12, keeping the byte rate from "fmt " until "data" gives
 * the size to divide by it. Needs only the file's start: the sound data itself may lie beyond the
 * span.
 */
#include "platform/linux/WaveLength.h"

#include <cstring>

namespace {

std::uint32_t littleEndian32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::optional<std::uint64_t> waveLengthMs(std::span<const unsigned char> start) {
    if (start.size() < 12 || std::memcmp(start.data(), "RIFF", 4) != 0 ||
        std::memcmp(start.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    // Chunks: a four-letter id, a 32-bit little-endian size, the data, padded to even length.
    while (start.size() - at >= 8) {
        const unsigned char* chunk = start.data() + at;
        const std::uint32_t size = littleEndian32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 12 || start.size() - at - 8 < 12) {
                return std::nullopt;
            }
            // The rate follows the format tag, channel count and sample rate: 2 + 2 + 4 bytes into
            // the chunk's data.
            byteRate = littleEndian32(chunk + 8 + 8);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (byteRate == 0) {
                return std::nullopt;
            }
            // Widened before multiplying, which 32 bits could not hold: 176400 bytes at 88200 a
            // second give 2000 ms.
            return static_cast<std::uint64_t>(size) * 1000 / byteRate;
        }
        // An odd size takes a pad byte: from 12, size 5 leads to 26.
        const std::uint64_t next = static_cast<std::uint64_t>(at) + 8 + size + (size & 1);
        if (next > start.size()) {
            return std::nullopt;
        }
        at = static_cast<std::size_t>(next);
    }
    return std::nullopt;
}
