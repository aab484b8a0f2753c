#pragma once

#include <QImage>

// The 16 x 16 picture of an icon resource by its name ("SMALLSLOT1"), loaded once and kept
// for the process; a null image for a name that has none.
const QImage& smallIcon(const char* name);
