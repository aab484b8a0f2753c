#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/HistoryStore.h"

// `quenvor-status --history`: every pack's capacity history since a time, as text for
// people, as one JSON object or as CSV (one row per capacity row); text and JSON list the
// charge limit in effect at that time and its changes after it too.
enum class ListingFormat { Text, Json, Csv };

void printHistory(HistoryStore& store, ListingFormat format, std::int64_t since, std::FILE* out);
