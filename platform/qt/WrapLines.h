#pragma once

#include <QFontMetrics>
#include <QString>

// text with each line that is wider than maxWidth pixels in metrics' font broken at blanks,
// as few times as it takes; a word wider than maxWidth stays whole on its own line. The
// text's own line breaks stay; maxWidth 0 or less changes nothing.
QString wrapLines(const QString& text, const QFontMetrics& metrics, int maxWidth);

// The width at which text is wrapped in tip's font when maxWidth was chosen for the font
// of description: maxWidth scaled by the two fonts' average character widths, widened so
// that each line of the text that fits maxWidth in description's font stays whole in
// tip's font too. maxWidth 0 or less is kept.
int wrapWidthFor(const QString& text, const QFontMetrics& tip, const QFontMetrics& description,
                 int maxWidth);
