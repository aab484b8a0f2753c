#pragma once

#include <cstdint>
#include <cstdio>

#include "tools/quenvor-status/HistoryListing.h"

// `quenvor-status --history --sleep`: every sleep since a time, a row per pack and sleep:
// its start, how long it slept, the A/C line on either side, the marks (the A/C changed,
// the gap not all asleep, found by the clocks) and the pack's energies and drain. Text for
// people, one JSON object, or CSV.
void printSleeps(HistoryStore& store, ListingFormat format, std::int64_t since, std::FILE* out);

// "8 h 05 min" of seconds.
std::string sleepLengthText(std::int64_t seconds);
