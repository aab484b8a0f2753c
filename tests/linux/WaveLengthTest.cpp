/*
 * Checks the playing time that waveLengthMs() works out from the bytes of a wave file held in
 * memory. The helpers put RIFF chunks together by hand, so that each case can leave out, cut or
 * falsify one part.
 */
#include "platform/linux/WaveLength.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lowest byte first, as RIFF stores numbers: 44100 is 0xAC44 and becomes 44 AC 00 00.
std::string le32(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
            static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24 & 0xFF)};
}

// A "fmt " chunk of 16 bytes for the byte rate given (the other fields do not matter).
std::string fmtChunk(std::uint32_t byteRate) {
    // The byte rate lies 8 bytes into the chunk's body: 4 + 4 + 4 + 4 make the 16 declared.
    return "fmt " + le32(16) + std::string(4, '\1') + std::string(4, '\0') + le32(byteRate) +
           std::string(4, '\0');
}

std::optional<std::uint64_t> lengthOf(const std::string& bytes) {
    return waveLengthMs(std::span<const unsigned char>(
        reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

TEST(WaveLength, FromTheByteRateAndTheDataSize) {
    // The RIFF size is 0 in each case, so the lengths expected below do not depend on it.
    const std::string riff = "RIFF" + le32(0) + "WAVE";
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::uint64_t> expected;
    };
    // Length is data size * 1000 / byte rate: 4000 * 1000 / 8000 is 500. The LIST chunk of 3 bytes
    // takes a padding byte, without which "data" would be looked for one byte off.
    const std::vector<Case> cases = {
        {"one second at 16-bit mono 22050 Hz", riff + fmtChunk(44100) + "data" + le32(44100), 1000},
        {"a list chunk before the data",
         riff + fmtChunk(8000) + "LIST" + le32(3) + "abc" + std::string(1, '\0') + "data" +
             le32(4000),
         500},
        {"a data size larger than the file is still its length",
         riff + fmtChunk(1000) + "data" + le32(0xFFFFFFFF), 4294967295000ull / 1000},
        {"no fmt chunk before the data", riff + "data" + le32(100), std::nullopt},
        {"a byte rate of 0", riff + fmtChunk(0) + "data" + le32(100), std::nullopt},
        {"not a wave file", "OggS" + std::string(40, '\0'), std::nullopt},
        {"cut inside the fmt chunk", riff + fmtChunk(44100).substr(0, 14), std::nullopt},
        {"a chunk that claims to run past the bytes", riff + "junk" + le32(1000) + "data",
         std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lengthOf(c.bytes), c.expected) << c.name;
    }
}

}  // namespace
