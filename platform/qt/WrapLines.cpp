#include "platform/qt/WrapLines.h"

#include <QStringList>
#include <algorithm>

QString wrapLines(const QString& text, const QFontMetrics& metrics, int maxWidth) {
    if (maxWidth <= 0) {
        return text;
    }
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (metrics.horizontalAdvance(line) <= maxWidth) {
            out << line;
            continue;
        }
        // Greedy: each piece takes words while it fits; the blank where a line is broken
        // stays at the end of the upper piece, as every blank of the text is kept.
        QString piece;
        int start = 0;
        while (start < line.size()) {
            int end = line.indexOf(QLatin1Char(' '), start);
            end = end < 0 ? line.size() : end + 1;
            const QString word = line.mid(start, end - start);
            QString candidate = piece + word;
            while (candidate.endsWith(QLatin1Char(' '))) {
                candidate.chop(1);  // a blank at the end of a line takes no room
            }
            if (!piece.isEmpty() && metrics.horizontalAdvance(candidate) > maxWidth) {
                out << piece;
                piece.clear();
            }
            piece += word;
            start = end;
        }
        out << piece;
    }
    return out.join(QLatin1Char('\n'));
}

int wrapWidthFor(const QString& text, const QFontMetrics& tip, const QFontMetrics& description,
                 int maxWidth) {
    if (maxWidth <= 0 || description.averageCharWidth() <= 0) {
        return maxWidth;
    }
    const long long scaled =
        static_cast<long long>(maxWidth) * tip.averageCharWidth() / description.averageCharWidth();
    int width = static_cast<int>(std::clamp<long long>(scaled, maxWidth, 0x7FFFFFFF));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // A blank at the end of a line takes no room.
        QString shown = line;
        while (shown.endsWith(QLatin1Char(' '))) {
            shown.chop(1);
        }
        if (description.horizontalAdvance(shown) <= maxWidth) {
            width = std::max(width, tip.horizontalAdvance(line));
        }
    }
    return width;
}
