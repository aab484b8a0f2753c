#pragma once

#include <QImage>

// The 16 x 16 picture of an icon resource by its name ("SMALLSLOT1"), loaded once and kept
// for the process; a null image for a name that has none. For a device of more pixels
// (ratio above 1) the icon's picture at twice the pixels where it has one, of a device
// pixel ratio of 2, else the 16 x 16 one.
const QImage& smallIcon(const char* name, qreal ratio = 1.0);
