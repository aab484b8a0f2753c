/*
 * Reduces each colour to its relative luminance and divides the lighter by the darker, so the
 * arguments' order does not matter.
 */
#include "platform/qt/ContrastRatio.h"

#include <algorithm>
#include <cmath>

namespace {

// The relative luminance of a colour, 0 (black) to 1 (white).
double luminance(const QColor& colour) {
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    // White on black gives 1.05 / 0.05 = 21, equal colours 1.
    return (lighter + 0.05) / (darker + 0.05);
}
