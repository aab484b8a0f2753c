/*
 * Finds the Qt font made for a face, height, weight and escapement, or makes it once, and measures
 * texts with its metrics.
 */
#include "platform/qt/CanvasCache.h"

#include "platform/qt/QtCanvas.h"

const CanvasCache::MadeFont& CanvasCache::font(const Font& font) {
    for (const Entry& entry : fonts_) {
        if (entry.height == font.height && entry.weight == font.weight &&
            entry.escapement == font.escapement && entry.face == font.face) {
            return *entry.made;
        }
    }
    const QFont qt = QtCanvas::qtFont(font);
    // Each MadeFont has its own allocation, so references handed out earlier stay valid when
    // fonts_ grows.
    fonts_.push_back({font.face, font.height, font.weight, font.escapement,
                      std::make_unique<MadeFont>(MadeFont{qt, QFontMetrics(qt)})});
    return *fonts_.back().made;
}

TextExtent CanvasCache::textExtent(const Font& font, const std::string& text) {
    const MadeFont& made = this->font(font);
    return {texts.advance(made.metrics, text), made.metrics.height()};
}
