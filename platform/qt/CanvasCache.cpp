#include "platform/qt/CanvasCache.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "platform/qt/QtCanvas.h"

void CanvasCache::copyRegion(QPainter& painter, const QImage& source, const QRegion& region) {
    // Qt shares a drawing of 96 rows or more, or of many pixels, out among threads.
    constexpr int piecePixels = 32768;
    constexpr int pieceRows = 64;
    for (const QRect& whole : region) {
        const QRect rect = whole & source.rect();
        if (rect.isEmpty()) {
            continue;
        }
        const int rows = std::clamp(piecePixels / rect.width(), 1, pieceRows);
        for (int top = rect.top(); top <= rect.bottom(); top += rows) {
            const QRect piece(rect.left(), top, rect.width(),
                              std::min(rows, rect.bottom() + 1 - top));
            painter.drawImage(piece.topLeft(), source, piece);
        }
    }
}

bool CanvasCache::copyPixels(const QImage& source, QImage& target, const QRegion& region) {
    if (source.size() != target.size() || source.format() != target.format() ||
        source.depth() % 8 != 0) {
        return false;
    }
    const auto bytes = static_cast<std::size_t>(source.depth() / 8);
    uchar* const to = target.bits();
    const uchar* const from = source.constBits();
    const auto toLine = static_cast<std::size_t>(target.bytesPerLine());
    const auto fromLine = static_cast<std::size_t>(source.bytesPerLine());
    for (const QRect& whole : region) {
        const QRect rect = whole & source.rect();
        if (rect.isEmpty()) {
            continue;
        }
        const auto left = static_cast<std::size_t>(rect.left()) * bytes;
        const auto width = static_cast<std::size_t>(rect.width()) * bytes;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const auto row = static_cast<std::size_t>(y);
            std::memcpy(to + row * toLine + left, from + row * fromLine + left, width);
        }
    }
    return true;
}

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
