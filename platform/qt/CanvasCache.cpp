/*
 * Packs a picture in two steps, first its colours into one-byte indexes where 256 suffice, then
 * its equal rows into one, and copies parts of it back by finding rows through rowOf and colours
 * through the table. A picture that cannot be indexed takes only the row step, so the copying
 * handles both kinds. Plain images are drawn through a painter in small pieces instead. Fonts are
 * made once and found again by a linear search.
 */
#include "platform/qt/CanvasCache.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "platform/qt/QtCanvas.h"

void CanvasCache::copyRegion(QPainter& painter, const QImage& source, const QRegion& region) {
    // Qt shares a drawing of 96 rows or more, or of many pixels, out among threads.
    constexpr int piecePixels = 32768;
    constexpr int pieceRows = 64;
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& whole : region) {
        const QRect rect = whole & source.rect();
        if (rect.isEmpty()) {
            continue;
        }
        // At 1920 pixels wide a piece has 32768 / 1920 = 17 rows; at 100 wide, 327 is cut to 64.
        // Beyond 32768 wide the quotient is 0, and the lower bound of 1 keeps the loop advancing.
        const int rows = std::clamp(piecePixels / rect.width(), 1, pieceRows);
        for (int top = rect.top(); top <= rect.bottom(); top += rows) {
            const QRect piece(rect.left(), top, rect.width(),
                              std::min(rows, rect.bottom() + 1 - top));
            painter.drawImage(piece.topLeft(), source, piece);
        }
    }
    painter.setCompositionMode(mode);
}

namespace {

// image's rows, each distinct one once, in the order met.
CanvasCache::KeptPicture distinctRows(const QImage& image) {
    CanvasCache::KeptPicture kept;
    kept.rowOf.resize(static_cast<std::size_t>(image.height()));
    // Only the pixels' bytes: a scan line is padded to a multiple of four bytes, and differing
    // padding would make equal rows look distinct.
    const auto bytes =
        static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.depth()) / 8;
    std::unordered_multimap<std::size_t, int> seen;  // a row's hash: its first y
    std::vector<int> firstOf;                        // each distinct row's first y
    for (int y = 0; y < image.height(); ++y) {
        const std::string_view row(reinterpret_cast<const char*>(image.constScanLine(y)), bytes);
        const std::size_t hash = std::hash<std::string_view>{}(row);
        int found = -1;
        for (auto [at, end] = seen.equal_range(hash); at != end; ++at) {
            // Different rows can share a hash, so the bytes decide.
            if (std::memcmp(image.constScanLine(at->second), row.data(), bytes) == 0) {
                // The earlier row's place is already set, as rows are visited from the top: rows
                // A, B, A give rowOf 0, 1, 0 and firstOf 0, 1.
                found = kept.rowOf[static_cast<std::size_t>(at->second)];
                break;
            }
        }
        if (found < 0) {
            found = static_cast<int>(firstOf.size());
            firstOf.push_back(y);
            seen.emplace(hash, y);
        }
        kept.rowOf[static_cast<std::size_t>(y)] = found;
    }
    kept.rows = QImage(image.width(), static_cast<int>(firstOf.size()), image.format());
    // No memory for the packed rows: each row is kept as it is. An image without rows also gives a
    // null picture here, but that is no failure.
    if (kept.rows.isNull() && !firstOf.empty()) {
        return CanvasCache::KeptPicture::whole(image.copy());
    }
    kept.rows.setColorTable(image.colorTable());
    for (std::size_t i = 0; i < firstOf.size(); ++i) {
        std::memcpy(kept.rows.scanLine(static_cast<int>(i)), image.constScanLine(firstOf[i]),
                    bytes);
    }
    return kept;
}

}  // namespace

CanvasCache::KeptPicture CanvasCache::KeptPicture::whole(const QImage& image) {
    KeptPicture kept{image, std::vector<int>(static_cast<std::size_t>(image.height()))};
    std::iota(kept.rowOf.begin(), kept.rowOf.end(), 0);
    return kept;
}

QImage CanvasCache::KeptPicture::image() const {
    QImage whole(size(), rows.format());
    // Between two indexed images the copy below moves indexes, not colours, so the table has to be
    // carried over separately.
    whole.setColorTable(rows.colorTable());
    if (!whole.isNull()) {
        copyPixels(*this, whole, QRegion(whole.rect()));  // row by row: the same format
    }
    return whole;
}

CanvasCache::KeptPicture CanvasCache::keptPicture(const QImage& image) {
    // The loop below reads each pixel as a 32-bit QRgb, which fits this format; others keep their
    // own pixels.
    if (image.format() != QImage::Format_RGB32 || image.isNull()) {
        return distinctRows(image);
    }
    QImage picture(image.size(), QImage::Format_Indexed8);
    if (picture.isNull()) {
        return distinctRows(image);
    }
    // The colours met so far, found again through a small open table (its size a power of
    // two above twice 256); a row's runs of one colour skip the lookup.
    constexpr std::size_t tableSlots = 1024;
    std::array<QRgb, tableSlots> colourOf{};
    std::array<int, tableSlots> indexOf{};
    // A free slot is known by its index of -1, not by its colour, since 0 could be a pixel's
    // value.
    indexOf.fill(-1);
    QList<QRgb> table;
    table.reserve(256);
    for (int y = 0; y < image.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* to = picture.scanLine(y);
        QRgb last = 0;
        // Makes each row's first pixel take the lookup, even one equal to the 0 that last starts
        // with.
        int lastIndex = -1;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = from[x];
            if (pixel != last || lastIndex < 0) {
                // The product wraps at 32 bits and its top ten bits pick the slot, 0 to 1023: a
                // pixel of 1 lands in slot 632.
                std::size_t slot = (pixel * 2654435761u) >> 22 & (tableSlots - 1);
                // Steps past slots taken by other colours, wrapping at the end. It always stops,
                // since at most 256 of the 1024 slots are filled.
                while (indexOf[slot] >= 0 && colourOf[slot] != pixel) {
                    slot = (slot + 1) & (tableSlots - 1);
                }
                if (indexOf[slot] < 0) {
                    // A 257th colour has no one-byte index left, so the indexes made so far are
                    // dropped and the image keeps its full pixels.
                    if (table.size() == 256) {
                        return distinctRows(image);
                    }
                    colourOf[slot] = pixel;
                    indexOf[slot] = static_cast<int>(table.size());
                    table.push_back(pixel);
                }
                last = pixel;
                lastIndex = indexOf[slot];
            }
            to[x] = static_cast<uchar>(lastIndex);
        }
    }
    picture.setColorTable(table);
    // Each colour has exactly one index, so rows of equal colours are also equal as indexes.
    return distinctRows(picture);
}

bool CanvasCache::copyPixels(const KeptPicture& source, QImage& target, const QRegion& region) {
    return source.size() == target.size() && copyPixelsAt(source, target, region, QPoint());
}

bool CanvasCache::copyPixelsAt(const KeptPicture& source, QImage& target, const QRegion& region,
                               QPoint offset) {
    const QImage& rows = source.rows;
    const bool indexed =
        source.indexed() && (target.format() == QImage::Format_RGB32 ||
                             target.format() == QImage::Format_ARGB32_Premultiplied);
    // Without a table lookup the bytes are copied as they are, which needs equal formats and
    // whole-byte pixels.
    if (!indexed && (rows.format() != target.format() || rows.depth() % 8 != 0)) {
        return false;
    }
    QList<QRgb> table = indexed ? rows.colorTable() : QList<QRgb>();
    if (indexed && table.isEmpty()) {
        return false;
    }
    if (indexed) {
        // Every index has a colour, also in a picture made elsewhere: the table's last. The
        // colours are an RGB32 picture's, opaque: the same on a premultiplied target.
        table.resize(256, table.back());
    }
    const auto bytes = static_cast<std::size_t>(indexed ? 4 : rows.depth() / 8);
    // Fetched once for all rows: bits() first gives target pixels of its own if it shares them
    // with another image.
    uchar* const to = target.bits();
    const auto toLine = static_cast<std::size_t>(target.bytesPerLine());
    // The region is in source's coordinates, so target's bounds are moved there. With offset (10,
    // 5) a target 100 wide covers source x from -10 to 89; cut to source, that starts at 0 and
    // lands at 10 to 99, so reads and writes both stay inside.
    const QRect within = QRect(QPoint(), source.size()) & target.rect().translated(-offset);
    for (const QRect& whole : region) {
        const QRect rect = whole & within;
        if (rect.isEmpty()) {
            continue;
        }
        const auto left = static_cast<std::size_t>(rect.left());
        const int toX = rect.left() + offset.x();  // within target: not negative
        const auto toLeft = static_cast<std::size_t>(toX);
        const auto width = static_cast<std::size_t>(rect.width());
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const uchar* const from = rows.constScanLine(source.rowOf[static_cast<std::size_t>(y)]);
            const int toY = y + offset.y();
            uchar* const line = to + static_cast<std::size_t>(toY) * toLine + toLeft * bytes;
            if (!indexed) {
                std::memcpy(line, from + left * bytes, width * bytes);
                continue;
            }
            const uchar* const indexes = from + left;
            auto* const pixels = reinterpret_cast<QRgb*>(line);
            for (std::size_t x = 0; x < width; ++x) {
                pixels[x] = table[indexes[x]];
            }
        }
    }
    // True also where the region misses the picture: false means the pixels cannot be copied this
    // way, and ChartHost then draws the kept part with its painter.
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
    // Twenty rectangles become two tens, then four fives, each built directly; the joins then
    // merge regions of similar size.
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
    // The font lives behind a pointer of its own, so a reference returned earlier stays valid when
    // the vector grows and moves its entries.
    fonts_.push_back({font.face, font.height, font.weight, font.escapement,
                      std::make_unique<MadeFont>(MadeFont{qt, QFontMetrics(qt)})});
    return *fonts_.back().made;
}
