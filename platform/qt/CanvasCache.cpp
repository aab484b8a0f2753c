#include "platform/qt/CanvasCache.h"

#include "platform/qt/QtCanvas.h"

QRegion CanvasCache::unionOf(std::span<const QRect> rects) {
    if (rects.size() <= 8) {
        QRegion region;
        for (const QRect& rect : rects) {
            region += rect;
        }
        return region;
    }
    const std::size_t half = rects.size() / 2;
    return unionOf(rects.first(half)) + unionOf(rects.subspan(half));
}

const CanvasCache::MadeFont& CanvasCache::font(const Font& font) {
    for (const Entry& entry : fonts_) {
        if (entry.height == font.height && entry.weight == font.weight &&
            entry.escapement == font.escapement && entry.face == font.face) {
            return *entry.made;
        }
    }
    const QFont qt = QtCanvas::qtFont(font);
    fonts_.push_back({font.face, font.height, font.weight, font.escapement,
                      std::make_unique<MadeFont>(MadeFont{qt, QFontMetrics(qt)})});
    return *fonts_.back().made;
}
