#pragma once

#include <QFontMetrics>
#include <QString>

// text with each line that is wider than maxWidth pixels in metrics' font broken at blanks,
// as few times as it takes; a word wider than maxWidth stays whole on its own line. The
// text's own line breaks stay; maxWidth 0 or less changes nothing.
QString wrapLines(const QString& text, const QFontMetrics& metrics, int maxWidth);
