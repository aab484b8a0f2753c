// The tooltip's line breaking.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include "platform/qt/WrapLines.h"

namespace {

TEST(WrapLines, BreaksOnlyLinesWiderThanTheLimitAtBlanks) {
    QFont font("Liberation Sans");
    // The size is set in pixels, so the widths do not depend on the screen's resolution.
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString text =
        "%57 - charging \n11.56 Volts - 15453 mW charge rate \nDouble click to "
        "return to main window";
    EXPECT_EQ(wrapLines(text, metrics, 0), text) << "no limit";
    EXPECT_EQ(wrapLines(text, metrics, 2000), text) << "every line fits";
    const QString narrow = wrapLines(text, metrics, 120);
    // With the newlines taken out of both strings, they are equal only if the blank before a new
    // break was kept.
    QString joined = narrow;
    EXPECT_EQ(joined.replace('\n', ""), QString(text).replace('\n', ""))
        << "only line breaks are added, every character stays";
    EXPECT_TRUE(narrow.startsWith("%57 - charging \n")) << "a short line is kept whole";
    for (const QString& line : narrow.split('\n')) {
        // The blank kept at the end of a broken line may reach past the limit, so it is trimmed
        // before measuring.
        EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), 120) << line.toStdString();
    }
    // The text has two breaks of its own.
    EXPECT_GT(narrow.count('\n'), 2);
    EXPECT_EQ(wrapLines("Supercalifragilistic word", metrics, 20), "Supercalifragilistic \nword")
        << "a word wider than the limit stands alone";
}

}  // namespace
