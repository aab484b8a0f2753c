// The stand-ins for the system's font faces: the face Qt would substitute, named so that
// Qt finds it at once.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include "platform/qt/FontFaces.h"

namespace {

TEST(FontFaces, StandInsAreTheSubstitutedFacesAndKnownByName) {
    installFontSubstitutes();
    for (const char* face : {"MS Sans Serif", "Arial"}) {
        SCOPED_TRACE(face);
        const QString standIn = fontFace(face);
        EXPECT_NE(standIn, QString::fromLatin1(face));
        // Known by its own name: a font made with it is that face, found without a search
        // for fallbacks.
        EXPECT_TRUE(QFontDatabase::hasFamily(standIn));
        EXPECT_EQ(QFontInfo(QFont(standIn, 8)).family(), standIn);
        // The same face, so the same pixels, as the substitution gave.
        EXPECT_EQ(QFontInfo(QFont(standIn, 8)).family(),
                  QFontInfo(QFont(QString::fromLatin1(face), 8)).family());
    }
    EXPECT_EQ(fontFace("DejaVu Sans"), QStringLiteral("DejaVu Sans"));  // no stand-in
}

}  // namespace
