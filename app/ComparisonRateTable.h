#pragma once

// The reference discharge rates the chart can compare against: each empties a full charge
// in the hours its label names. Row 0 draws no line.
struct ComparisonRateTable {
    struct Row {
        const char* label;
        float ratePercentPerSec;  // 100 / (3600 x hours), the nearest 32-bit float
    };

    static constexpr int rowCount = 19;
    static const Row rows[rowCount];
};
