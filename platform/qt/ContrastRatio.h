#pragma once

#include <QColor>

// The contrast ratio of two colours, from 1 to 21, as readability guidelines reckon it
// (relative luminance in sRGB): text wants at least 4.5 against its background.
double contrastRatio(const QColor& a, const QColor& b);
