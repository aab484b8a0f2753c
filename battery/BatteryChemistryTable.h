#pragma once

#include <cstdint>

// Names of the four-character chemistry codes of a battery's information record.
struct BatteryChemistryTable {
    struct Row {
        const char* code;
        const char* name;
    };

    static const Row rows[7];

    // The name of chemistry (four bytes, not zero-terminated), or null when no row
    // matches. Codes compare case-sensitively as strings of at most four characters, so
    // "RAM" matches only when the fourth byte is zero.
    static const char* lookup(const std::uint8_t chemistry[4]);
};
