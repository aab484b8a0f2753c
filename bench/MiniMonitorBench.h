#pragma once

#include "BenchTrees.h"

// One paint of the mini monitor on tree ("MiniPaint/<name>") and its floor
// ("MiniPaintFloor/<name>"), registered with Google Benchmark.
void registerMiniMonitorBenchmarks(const BenchTree& tree);

// Prints whether the bare window's direct drawing of the bars (DirectBars) is the mini
// monitor's picture on tree, pixel for pixel.
void printSameBars(const BenchTree& tree);
