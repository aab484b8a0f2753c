#pragma once

#include <string>

// The two-battery laptop's tree that the benchmarks read.
inline const std::string benchFixture = QUENVOR_BENCH_FIXTURE;

// The least work of a number of passes over the power_supply class of benchFixture, as a
// floor: each power status read and each enumeration lists the class, classifies every
// supply and reads both batteries' folders, with no parsing or mapping at all. A query
// makes two passes; a tick three, as it reads the power status before the query.
void rawReads(int passes);
