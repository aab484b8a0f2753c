/*
 * Checks a caller's arguments by their value alone and returns the refusal to answer with, or
 * nothing when they pass.
 */
#include "tools/quenvor-charge-helper/ArgumentValidation.h"

std::optional<Refusal> checkBatteryName(const std::string& name) {
    constexpr std::size_t longest = 64;
    bool plain = !name.empty() && name.size() <= longest && name.front() != '.';
    for (char c : name) {
        // Bytes from 0x80 up fail whether char is signed (negative) or unsigned (above 0x7f); a
        // space fails too.
        plain = plain && c > ' ' && c < 0x7f && c != '/';
    }
    if (!plain) {
        return Refusal{HelperError::invalidArgument, "That is not the name of a battery."};
    }
    return std::nullopt;
}

std::optional<Refusal> checkLimit(std::uint32_t start, std::uint32_t end) {
    if (end > 100) {
        return Refusal{HelperError::invalidArgument, "The end must be at most 100 %."};
    }
    if (start >= end) {
        return Refusal{HelperError::invalidArgument, "The start must be below the end."};
    }
    return std::nullopt;
}
