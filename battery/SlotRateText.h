#pragma once

#include <cstddef>

class BatterySlotSet;

// A slot's rate of charge or discharge as the windows show it: its magnitude in "%ld mW",
// or "%ld Units/h" for a battery that reports relative capacities; "N/A" without a status
// or with the unknown rate. Into out of outSize bytes.
void formatSlotRate(const BatterySlotSet& set, int slot, char* out, std::size_t outSize);
