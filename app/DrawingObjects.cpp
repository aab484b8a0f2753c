/*
 * Holds the chart's shared pens, brush and fonts, which have no usable look until
 * createDrawingObjects fills them; it must run before the first chart is painted.
 */
#include "app/DrawingObjects.h"

Brush chartBrush;
Pen historyPen;
Pen comparisonPen;
Pen projectionPen;
Pen gridPen;
Font gridLabelFont{"Arial", 0, 0, 0};
Font timeLabelFont{"Arial", 0, 0, 0};
Font summaryFont{"Arial", 0, 0, 0};

int fontHeightForPoints(int dpiY, int points) {
    // The scale is held as a 32-bit float, as 1/96 rounds to 0.010416667.
    const float scale = static_cast<float>(dpiY) * 0.010416667f;
    const float height = scale * static_cast<float>(points);
    // Truncates: 11 points at 144 dpi give 16.5 and so 16. Heights outside the range, or NaN, give
    // 0 before the cast could overflow.
    return height > 0.0f && height < 10000.0f ? static_cast<int>(height) : 0;
}

void createDrawingObjects(int dpiY) {
    chartBrush = Brush{{255, 255, 150}};
    historyPen = Pen{PenStyle::Solid, 3, {0, 0, 0}};
    comparisonPen = Pen{PenStyle::Dash, 1, {255, 0, 0}};
    projectionPen = Pen{PenStyle::Dash, 1, {0, 0, 255}};
    gridPen = Pen{PenStyle::Dot, 1, {30, 30, 30}};
    gridLabelFont = Font{"Arial", fontHeightForPoints(dpiY, 11), 0, 0};
    timeLabelFont = Font{"Arial", fontHeightForPoints(dpiY, 10), 0, 900};
    summaryFont = Font{"Arial", fontHeightForPoints(dpiY, 15), 500, 0};
}
