#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <string>
#include <vector>

// The texts of one paint and of the paint before, each in its font, measured and laid out
// as glyphs once: a chart's labels and summary lines are mostly the last paint's, and
// measuring or drawing a text shapes it anew each time otherwise. The glyphs drawn are the
// pixels of QPainter::drawText.
class TextLayouts {
  public:
    // The advance of text (UTF-8) in the font of metrics, which names the font here and
    // lives as long as this.
    int advance(const QFontMetrics& metrics, const std::string& text);
    // Draws text in font (whose metrics are metrics) with the painter's pen, its baseline
    // starting at origin.
    void draw(QPainter& painter, const QFont& font, const QFontMetrics& metrics,
              const std::string& text, QPointF origin);
    // Forgets the texts that the paint now ending did not ask for.
    void paintEnded();

  private:
    struct Entry {
        const QFontMetrics* font = nullptr;
        std::string text;
        int advance = -1;  // not measured yet
        bool laidOut = false;
        QList<QGlyphRun> glyphs;
        qreal ascent = 0;  // of the laid out line: its baseline below the glyphs' origin
    };
    Entry& entry(const QFontMetrics& metrics, const std::string& text);

    std::vector<Entry> last_;  // asked for by the paint before
    std::vector<Entry> now_;   // by this one
};
