#pragma once

#include "platform/Canvas.h"

// The chart's pens, brush and fonts, made once when the main window is set up.
extern Brush chartBrush;    // the field, light yellow
extern Pen historyPen;      // the charge curve
extern Pen comparisonPen;   // the comparison line, red dashes
extern Pen projectionPen;   // the projection line, blue dashes
extern Pen gridPen;         // grid and time lines, dotted
extern Font gridLabelFont;  // percent labels
extern Font timeLabelFont;  // time labels, reading upwards
extern Font summaryFont;    // capacity summary

// Makes the drawing objects, sizing the fonts for a screen of dpiY dots per inch.
void createDrawingObjects(int dpiY);

// The pixel height of a font of points on a screen of dpiY dots per inch.
int fontHeightForPoints(int dpiY, int points);
