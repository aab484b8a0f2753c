#pragma once

#include <QRect>
#include <vector>

// What a screen reader finds in the template windows, beside what Qt's own accessibility
// gives every widget:
//   - a window is a frame, a dialog a dialog (not a filler); a hidden window offers no
//     controls, as it can be neither seen nor worked;
//   - a window's controls read in visual order: row by row from the top, each row from the
//     left, so a caption comes right before the value beside it;
//   - the chart is a chart, with the name and description the system gives it;
//   - a trackbar reports its position as the percent of its range that the dialog shows.
// Installed once, by the window port.
void installWindowAccessibility();

// The order in which a screen reader reads controls at these places: indices into rects.
// Two controls share a row when they are of about one height and the vertical middle of
// each lies within the other's height; rows follow the top edge of their first control,
// and a row reads from the left.
std::vector<int> visualOrder(const std::vector<QRect>& rects);
