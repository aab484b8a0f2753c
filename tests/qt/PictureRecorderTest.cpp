// Pictures recorded and then drawn, beside the same pictures drawn straight away.

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "platform/qt/CanvasCache.h"
#include "platform/qt/PictureRecorder.h"
#include "platform/qt/QtCanvas.h"

namespace {

// Draws through the Canvas interface only, so the same function can run against a QtCanvas or a
// PictureRecorder; name labels a failed comparison.
struct Scene {
    const char* name;
    std::function<void(Canvas&)> draw;
};

// lastX sets just the end point of the three-point polyline. Two recordings made with 50 and 51
// therefore agree in every call before that polyline and first differ there.
void shapes(Canvas& canvas, int lastX) {
    canvas.fillRect(0, 0, 80, 60, {255, 255, 255});
    canvas.selectBrush(Brush{{255, 255, 150}});
    canvas.selectPen(Pen{PenStyle::Dash, 1, {0, 0, 255}});
    canvas.rectangle(2, 2, 50, 30);
    canvas.moveTo(1, 40);
    canvas.lineTo(70, 44);
    canvas.selectPen(Pen{PenStyle::Solid, 3, {200, 0, 0}});
    const std::array<Point, 3> first{{{10, 50}, {30, 35}, {lastX, 55}}};
    canvas.polylineTo(first);
    // Two points after the three above: a recording has to keep the points of each polyline apart.
    const std::array<Point, 2> second{{{70, 5}, {75, 20}}};
    canvas.polylineTo(second);
    canvas.drawIcon(55, 2, "SMALLSLOT1");
}

// The tests below pick scenes by index: the first must stay shapes with 50, and the second must
// differ from it.
const Scene scenes[] = {
    {"pens, brushes, lines, polylines, fields and an icon",
     [](Canvas& canvas) { shapes(canvas, 50); }},
    {"text in a font, opaque and then see-through, the font put back",
     [](Canvas& canvas) {
         canvas.fillRect(0, 0, 80, 60, {0, 128, 0});
         const Font before = canvas.selectFont(Font{"Arial", 14, 700, 0});
         canvas.setTextColour({0, 0, 255});
         canvas.textOut(2, 2, "42%");
         canvas.setBackgroundMode(BackgroundMode::Transparent);
         canvas.selectFont(before);
         canvas.textOut(2, 30, "3:05");
     }},
    {"text placed by its measured extent",
     [](Canvas& canvas) {
         canvas.fillRect(0, 0, 80, 60, {255, 255, 255});
         canvas.selectFont(Font{"Arial", 12, 0, 0});
         // The extent is needed while recording, since the text's position is worked out from it
         // here: a width of 20 would fix x at 60. A recorder measuring in other fonts would store
         // another place.
         const TextExtent extent = canvas.textExtent("Full");
         canvas.textOut(80 - extent.cx, 60 - extent.cy, "Full");
         // No moveTo comes first, so this line starts from the position the canvas holds by
         // itself, which a replay must share.
         canvas.lineTo(80, 0);
     }},
};

QImage blank() {
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The sizes are compared first so that memcmp stays within both buffers. Both images must have the
// same format; at 32 bits a pixel the rows have no padding bytes that could differ.
bool sameBytes(const QImage& a, const QImage& b) {
    return a.size() == b.size() && std::memcmp(a.constBits(), b.constBits(),
                                               static_cast<std::size_t>(a.sizeInBytes())) == 0;
}

// Records draw, its texts measured in cache's fonts.
RecordedPicture record(const std::function<void(Canvas&)>& draw, CanvasCache& cache) {
    RecordedPicture recorded;
    {
        // The inner block destroys the recorder before recorded is returned, so a picture handed
        // over as late as its destructor still arrives.
        PictureRecorder recorder(
            [&](const Font& font, const std::string& text) { return cache.textExtent(font, text); },
            [&](RecordedPicture&& picture) { recorded = std::move(picture); });
        draw(recorder);
    }
    return recorded;
}

RecordedPicture record(const std::function<void(Canvas&)>& draw) {
    CanvasCache cache;
    return record(draw, cache);
}

// Recorded with its texts measured by the owner, then drawn, a picture is the canvas's own
// drawing, pixel for pixel.
TEST(PictureRecorder, DrawsThePixelsOfTheCanvasDrawnStraightAway) {
    for (const Scene& scene : scenes) {
        QImage direct = blank();
        {
            QtCanvas canvas(direct);
            scene.draw(canvas);
        }
        CanvasCache cache;
        // The cache that measured the texts also serves the replaying canvas, while the direct
        // canvas is given none.
        const RecordedPicture picture = record(scene.draw, cache);
        QImage replayed = blank();
        {
            QtCanvas canvas(replayed, &cache);
            picture.drawOn(canvas);
        }
        EXPECT_TRUE(sameBytes(direct, replayed)) << scene.name;
    }
}

// The calls two pictures start with, up to the first that differs (a polyline by its
// points too), and a range of calls drawn with the state the calls before it set.
TEST(PictureRecorder, TheSameStartAndARangeDrawnInItsState) {
    const RecordedPicture first = record(scenes[0].draw);
    EXPECT_EQ(first.sameStart(first), first.calls.size());
    const RecordedPicture moved = record([](Canvas& canvas) { shapes(canvas, 51); });
    const std::size_t same = first.sameStart(moved);
    // Stops the test here if no call differs, as the index below would then lie past the end.
    ASSERT_LT(same, first.calls.size());
    EXPECT_EQ(first.calls[same].op, RecordedPicture::Call::Op::Polyline) << "the moved point's";
    EXPECT_EQ(moved.sameStart(first), same);
    const RecordedPicture longer = record([](Canvas& canvas) {
        shapes(canvas, 50);
        canvas.fillRect(0, 0, 1, 1, {0, 0, 0});
    });
    EXPECT_EQ(longer.sameStart(first), first.calls.size()) << "one more call at the end";

    QImage whole = blank();
    {
        QtCanvas canvas(whole);
        first.drawOn(canvas);
    }
    QImage inTwo = blank();
    {
        QtCanvas canvas(inTwo);
        // The end of a range is exclusive, so the differing polyline is drawn once, by the second
        // call. Its solid pen, 3 wide, was selected before the cut.
        first.drawOn(canvas, 0, same);
        first.drawOn(canvas, same, first.calls.size());
    }
    EXPECT_TRUE(sameBytes(whole, inTwo));
}

TEST(PictureRecorder, PicturesAreTheSameOnlyWhenEveryCallIs) {
    // Two separate recordings, each with its own cache, so equality has to come from their
    // contents.
    EXPECT_TRUE(record(scenes[0].draw) == record(scenes[0].draw));
    EXPECT_FALSE(record(scenes[0].draw) == record(scenes[1].draw));
    EXPECT_FALSE(record(scenes[0].draw) == record([](Canvas& canvas) { shapes(canvas, 51); }))
        << "a polyline's point moved";
}

}  // namespace
