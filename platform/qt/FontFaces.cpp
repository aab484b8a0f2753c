#include "platform/qt/FontFaces.h"

#include <QFont>
#include <cstring>

namespace {

struct StandIn {
    const char* face;
    const char* linuxFace;
};

constexpr StandIn standIns[] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
};

}  // namespace

QString fontFace(const char* face) {
    for (const StandIn& standIn : standIns) {
        // The match is exact, case included: "Arial" gives "Liberation Sans", while "arial" comes
        // back unchanged.
        if (std::strcmp(face, standIn.face) == 0) {
            return QString::fromLatin1(standIn.linuxFace);
        }
    }
    return QString::fromUtf8(face);
}

void installFontSubstitutes() {
    for (const StandIn& standIn : standIns) {
        QFont::insertSubstitution(QString::fromLatin1(standIn.face),
                                  QString::fromLatin1(standIn.linuxFace));
    }
}
