#pragma once

#include <QString>

// The faces that the system's templates and drawings name have stand-ins of the same
// metrics on Linux. A font is made with the stand-in's name itself: asked for a family it
// does not have, Qt first sorts every font of the machine for fallbacks (a fontconfig sort,
// which start-up would wait for) before it tries the substitutes.

// The stand-in for face, or face itself when it has none.
QString fontFace(const char* face);

// Makes Qt substitute the stand-ins for fonts made with the system's names elsewhere.
void installFontSubstitutes();
