#pragma once

#include "BenchTrees.h"

// One paint of the mini monitor on tree ("MiniPaint/<name>") and its floor
// ("MiniPaintFloor/<name>"), registered with Google Benchmark.
void registerMiniMonitorBenchmarks(const BenchTree& tree);
