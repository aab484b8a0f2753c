/*
 * Resolves a battery's chemistry code to a readable name by a linear scan of a fixed table.
 */
#include "battery/BatteryChemistryTable.h"

#include <cstring>

const BatteryChemistryTable::Row BatteryChemistryTable::rows[7] = {
    {"PbAc", "Lead Acid"},         {"LION", "Lithium Ion"},          {"Li-I", "Lithium Ion"},
    {"NiCd", "Nickel Cadmium"},    {"NiMH", "Nickel Metal Hydride"}, {"NiZn", "Nickel Zinc"},
    {"RAM", "Alkaline-Manganese"},
};

const char* BatteryChemistryTable::lookup(const std::uint8_t chemistry[4]) {
    const char* code = reinterpret_cast<const char*>(chemistry);
    for (const Row& row : rows) {
        // The limit of 4 keeps the comparison inside the array, which has no terminator.
        if (std::strncmp(code, row.code, 4) == 0) {
            return row.name;
        }
    }
    return nullptr;
}
