/*
 * Keeps each text's advance and glyph runs across two paints. Both advance and draw go through
 * entry, which finds the text's record or makes one in the current paint's list, and each fills in
 * its own part on first use, so a text that is only measured is not laid out. paintEnded turns the
 * current list into the previous one.
 */
#include "platform/qt/TextLayouts.h"

#include <QString>
#include <QTextLayout>
#include <QTextLine>
#include <algorithm>
#include <utility>

// The reference holds only until the next call, as push_back may relocate the entries.
TextLayouts::Entry& TextLayouts::entry(const QFontMetrics& metrics, const std::string& text) {
    const auto same = [&](const Entry& e) { return e.font == &metrics && e.text == text; };
    if (const auto found = std::find_if(now_.begin(), now_.end(), same); found != now_.end()) {
        return *found;
    }
    if (const auto last = std::find_if(last_.begin(), last_.end(), same); last != last_.end()) {
        now_.push_back(std::move(*last));
        last->font = nullptr;  // moved: no text of any font
    } else {
        Entry made;
        made.font = &metrics;
        made.text = text;
        now_.push_back(std::move(made));
    }
    return now_.back();
}

int TextLayouts::advance(const QFontMetrics& metrics, const std::string& text) {
    Entry& e = entry(metrics, text);
    if (e.advance < 0) {
        e.advance = metrics.horizontalAdvance(QString::fromUtf8(text.c_str()));
    }
    return e.advance;
}

void TextLayouts::draw(QPainter& painter, const QFont& font, const QFontMetrics& metrics,
                       const std::string& text, QPointF origin) {
    Entry& e = entry(metrics, text);
    if (!e.laidOut) {
        QTextLayout layout(QString::fromUtf8(text.c_str()), font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        e.ascent = line.isValid() ? line.ascent() : 0;
        e.glyphs = layout.glyphRuns();
        e.laidOut = true;
    }
    // The runs' positions count from the line's top: a baseline at 50 with an ascent of 12 puts
    // their origin at 38.
    const QPointF glyphsOrigin(origin.x(), origin.y() - e.ascent);
    for (const QGlyphRun& run : e.glyphs) {
        painter.drawGlyphRun(glyphsOrigin, run);
    }
}

void TextLayouts::paintEnded() {
    last_.swap(now_);
    now_.clear();
}
