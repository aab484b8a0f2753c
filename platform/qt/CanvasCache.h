#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRegion>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/qt/TextLayouts.h"

// What the Qt canvases of one control keep from paint to paint: the Qt fonts made for the
// system's fonts, with their metrics (finding a font's pixel size takes a search), their
// texts measured and laid out, and the pictures a drawing keeps for the parts that change only
// with the control's size.
class CanvasCache {
  public:
    struct MadeFont {
        QFont font;
        QFontMetrics metrics;
    };

    // The Qt font for font, made on first use.
    const MadeFont& font(const Font& font);

    // The texts drawn and measured, from one paint to the next.
    TextLayouts texts;

    // A picture kept for the parts of a drawing that change only with its size: where an
    // RGB32 image has 256 colours or fewer (a chart's field has a handful), its pixels as
    // indexes into a table of its colours, a quarter of the memory; otherwise a copy. Each
    // distinct row is kept once (most of a field's rows are the same).
    struct KeptPicture {
        QImage rows;             // the distinct rows, in turn
        std::vector<int> rowOf;  // each row's place in rows
        // image as it is, each row its own.
        static KeptPicture whole(const QImage& image);
        QSize size() const { return {rows.width(), static_cast<int>(rowOf.size())}; }
        bool indexed() const { return rows.format() == QImage::Format_Indexed8; }
        // The picture as one image, row by row.
        QImage image() const;
    };
    std::map<int, KeptPicture> pictures;

    static KeptPicture keptPicture(const QImage& image);

    // Copies the parts of source within region onto painter's device, in place of what is
    // there (the painter's composition mode put back after), in pieces small
    // enough that Qt's raster engine does each on this thread: handing a large copy to its
    // drawing threads costs more processor time than the copy (their wake-ups), and the
    // window thread waits for them anyway.
    static void copyRegion(QPainter& painter, const QImage& source, const QRegion& region);

    // Copies the pixels of source within region into target, of the same size, row by row: a
    // restore of many small pieces, where each drawing call of Qt's would cost more than its
    // bytes. A picture kept as indexes is copied onto an RGB32 target or an opaque
    // premultiplied ARGB32 one (a window's backing store), a copy onto a target of its format.
    // A painter may be active on target (its pixels are its own then: Qt copies an image that
    // is painted on rather than share it). False, with nothing copied, where the images differ
    // in size or format or a pixel is not whole bytes.
    static bool copyPixels(const KeptPicture& source, QImage& target, const QRegion& region);
    // The same onto a target of any size, each pixel at its place in source moved by
    // offset (what falls outside target left out).
    static bool copyPixelsAt(const KeptPicture& source, QImage& target, const QRegion& region,
                             QPoint offset);

    // The union of rects, halves first: adding rectangles one by one to a region of many
    // costs a pass over the region each.
    static QRegion unionOf(std::span<const QRect> rects);

    // Where the image that this cache's canvases draw into differs from the picture kept
    // under restoreKey, as the last canvas left the image (whose cacheKey was imageKey then):
    // a paint that starts by drawing that picture again needs to copy only this region. -1:
    // no such picture.
    int restoreKey = -1;
    QRegion drawnOverKept;
    qint64 imageKey = 0;
    // What the last canvas changed in its image: what a window must show anew.
    QRegion changed;

  private:
    struct Entry {
        std::string face;
        int height;
        int weight;
        int escapement;
        std::unique_ptr<MadeFont> made;
    };
    std::vector<Entry> fonts_;
};
