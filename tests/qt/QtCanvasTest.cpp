// The Qt canvas's lines, fields, text and fonts, pixel by pixel.

#include <gtest/gtest.h>

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include "platform/qt/CanvasCache.h"
#include "platform/qt/QtCanvas.h"

namespace {

const QColor white(255, 255, 255);
const QColor black(0, 0, 0);

QColor pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// The Rectangle reaches from 0,0 to 59,39 because its right and bottom edges, 60 and 40, are left
// out, as a line's end point is. No pen is selected before it, so the black outline is that of the
// pen a canvas starts with.
TEST(QtCanvas, DrawsAliasedPatternedLinesAndOpaqueText) {
    QImage image(60, 40, QImage::Format_RGB32);
    // None of the colours expected below is green, so a checked pixel the canvas failed to paint
    // shows up as a failure.
    image.fill(Qt::green);
    {
        // The inner block destroys the canvas before the image is read, so its painting is over by
        // then.
        QtCanvas canvas(image);
        canvas.selectBrush(Brush{{255, 255, 150}});
        canvas.rectangle(0, 0, 60, 40);
        canvas.selectPen(Pen{PenStyle::Dash, 1, {0, 0, 255}});
        canvas.moveTo(1, 20);
        canvas.lineTo(59, 20);
        canvas.selectPen(Pen{PenStyle::Solid, 1, {0, 0, 0}});
        canvas.moveTo(1, 30);
        canvas.lineTo(10, 30);
    }
    EXPECT_EQ(pixel(image, 10, 10), QColor(255, 255, 150)) << "the field";
    EXPECT_EQ(pixel(image, 0, 0), QColor(0, 0, 0)) << "a one-pixel outline";
    EXPECT_EQ(pixel(image, 0, 10), QColor(0, 0, 0));
    EXPECT_EQ(pixel(image, 10, 0), QColor(0, 0, 0));
    EXPECT_EQ(pixel(image, 1, 10), QColor(255, 255, 150));
    EXPECT_EQ(pixel(image, 59, 39), QColor(0, 0, 0));
    // The dash pattern repeats every 24 pixels: 18 blue from x = 1 to 18, 6 white from 19 to 24,
    // then blue again at 25. The gap is white and not the field's 255,255,150, so a patterned line
    // paints its gaps too.
    for (int x = 1; x < 19; ++x) {
        EXPECT_EQ(pixel(image, x, 20), QColor(0, 0, 255)) << "dash at " << x;
    }
    for (int x = 19; x < 25; ++x) {
        EXPECT_EQ(pixel(image, x, 20), QColor(255, 255, 255)) << "white gap at " << x;
    }
    EXPECT_EQ(pixel(image, 25, 20), QColor(0, 0, 255)) << "the next dash";
    EXPECT_EQ(pixel(image, 9, 30), QColor(0, 0, 0));
    EXPECT_EQ(pixel(image, 10, 30), QColor(255, 255, 150)) << "the end point is left out";
}

TEST(QtCanvas, FontsHaveTheCellHeightAskedFor) {
    // A font may fall short of the height by up to two pixels but never exceed it: for 14, a
    // height of 12, 13 or 14 passes.
    for (const int height : {11, 14, 20}) {
        const QFont font = QtCanvas::qtFont(Font{"Arial", height, 0, 0});
        EXPECT_LE(QFontMetrics(font).height(), height);
        EXPECT_GE(QFontMetrics(font).height(), height - 2);
    }
}

// The advances a control's canvases keep from paint to paint are those of each text in
// each font, whichever was measured before.
TEST(QtCanvas, TextExtentsFollowTheFontFromPaintToPaint) {
    QImage image(40, 20, QImage::Format_RGB32);
    // The cache is declared outside the loop and so outlives the canvases that use it, one for
    // each pass.
    CanvasCache cache;
    const Font small{"Arial", 11, 0, 0};
    const Font large{"Arial", 24, 700, 0};
    // Each font comes round twice. The third and fourth passes meet texts already measured in both
    // fonts, so a width kept by text alone would give one of the fonts the other's advance.
    for (const Font& font : {small, large, small, large}) {
        QtCanvas canvas(image, &cache);
        canvas.selectFont(font);
        const QFontMetrics metrics(QtCanvas::qtFont(font));
        for (const char* text : {"100%", "12:00:05"}) {
            EXPECT_EQ(canvas.textExtent(text).cx, metrics.horizontalAdvance(text))
                << text << " at " << font.height;
            canvas.textOut(0, 0, text);
            EXPECT_EQ(canvas.textExtent(text).cx, metrics.horizontalAdvance(text))
                << text << " at " << font.height << ", drawn";
        }
    }
}

TEST(QtCanvas, ThinSolidLinesLeaveOutTheirEndPointInEveryDirection) {
    struct Case {
        const char* situation;
        QPoint from, to;
        QRect drawn;
    };
    // The start point is drawn and the end point is not, so the rectangle shifts with the
    // direction: down from 2 to 8 covers rows 2 to 7, up from 8 to 2 covers rows 8 to 3, six
    // pixels either way.
    const Case cases[] = {
        {"down", {3, 2}, {3, 8}, QRect(3, 2, 1, 6)},
        {"up", {3, 8}, {3, 2}, QRect(3, 3, 1, 6)},
        {"right", {2, 5}, {9, 5}, QRect(2, 5, 7, 1)},
        {"left", {9, 5}, {2, 5}, QRect(3, 5, 7, 1)},
    };
    for (const Case& c : cases) {
        QImage image(12, 12, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QtCanvas canvas(image);
            canvas.moveTo(c.from.x(), c.from.y());
            canvas.lineTo(c.to.x(), c.to.y());
        }
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) {
                // Comparing the whole image also catches a pixel drawn beside the line or past its
                // end.
                EXPECT_EQ(image.pixelColor(x, y), c.drawn.contains(x, y) ? black : white)
                    << c.situation << " at " << x << "," << y;
            }
        }
    }
}

// On a device of twice the pixels a thin line is as wide as one of the canvas's pixels, two
// of the device's, and its dashes twice as long: the same picture at the device's size.
TEST(QtCanvas, ThinLinesAtTwiceThePixelsAreOneCanvasPixelWide) {
    QImage image(2 * 60, 2 * 12, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    {
        // The order of declaration matters: the canvas goes first, then the painter, then the
        // cache, so neither of the two it was given is gone before it.
        CanvasCache cache;
        QPainter painter(&image);
        QtCanvas canvas(&painter, QRect(0, 0, 60, 12), cache);
        canvas.moveTo(1, 2);
        canvas.lineTo(59, 2);
        canvas.selectPen(Pen{PenStyle::Dash, 1, {0, 0, 255}});
        canvas.moveTo(1, 8);
        canvas.lineTo(59, 8);
    }
    // Canvas row 2 is device rows 4 and 5; rows 3 and 6 on either side must stay white.
    for (int y = 3; y <= 6; ++y) {
        EXPECT_EQ(image.pixelColor(20, y), y == 4 || y == 5 ? black : white) << y;
    }
    const QColor blue(0, 0, 255);
    // The line starts at canvas x = 1, device x = 2. A dash of 18 canvas pixels takes 36 of the
    // device's, 2 to 37, the gap of 6 takes 12, 38 to 49, and the next dash starts at 50.
    for (int x = 2; x < 2 + 36; ++x) {
        EXPECT_EQ(image.pixelColor(x, 16), blue) << "a dash at " << x;
        EXPECT_EQ(image.pixelColor(x, 17), blue) << "a dash at " << x;
    }
    EXPECT_EQ(image.pixelColor(2 + 36, 16), white) << "its gap";
    EXPECT_EQ(image.pixelColor(2 + 47, 16), white) << "its gap";
    EXPECT_EQ(image.pixelColor(2 + 48, 16), blue) << "the next dash";
}

}  // namespace
