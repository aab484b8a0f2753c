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

// One list of drawing calls, written against the Canvas interface so that the same function can
// drive a QtCanvas and a PictureRecorder and the two results can be compared.
struct Scene {
    const char* name;
    std::function<void(Canvas&)> draw;
    // Set for the scenes that call textExtent or drawKept, whose answers steer the calls that
    // follow. The first test expects the recorder to have drawn on a real canvas for exactly
    // these.
    bool needsCanvas;  // asks what only a real canvas knows
};

// Only lastX varies: 50 and 51 give two pictures that differ in a single coordinate, which the
// comparison test relies on.
void shapes(Canvas& canvas, int lastX) {
    canvas.fillRect(0, 0, 80, 60, {255, 255, 255});
    canvas.selectBrush(Brush{{255, 255, 150}});
    canvas.selectPen(Pen{PenStyle::Dash, 1, {0, 0, 255}});
    canvas.rectangle(2, 2, 50, 30);
    canvas.moveTo(1, 40);
    canvas.lineTo(70, 44);
    canvas.selectPen(Pen{PenStyle::Solid, 3, {200, 0, 0}});
    // The point arrays end with this function, before a recording is drawn, so the recorder has to
    // hold copies of the points. Two polylines of unequal length, three points and two, would show
    // it if their points were mixed up.
    const std::array<Point, 3> first{{{10, 50}, {30, 35}, {lastX, 55}}};
    canvas.polylineTo(first);
    const std::array<Point, 2> second{{{70, 5}, {75, 20}}};
    canvas.polylineTo(second);
    canvas.drawIcon(55, 2, "SMALLSLOT1");
}

const Scene scenes[] = {
    {"pens, brushes, lines, polylines, fields and an icon",
     [](Canvas& canvas) { shapes(canvas, 50); }, false},
    {"text in a font, opaque and then see-through, the font put back",
     [](Canvas& canvas) {
         canvas.fillRect(0, 0, 80, 60, {0, 128, 0});
         // selectFont returns the font it replaces, and needsCanvas is false here, so the recorder
         // must answer this from its own state, even for the font in force before any was
         // selected.
         const Font before = canvas.selectFont(Font{"Arial", 14, 700, 0});
         canvas.setTextColour({0, 0, 255});
         canvas.textOut(2, 2, "42%");
         canvas.setBackgroundMode(BackgroundMode::Transparent);
         canvas.selectFont(before);
         canvas.textOut(2, 30, "3:05");
     },
     false},
    {"text placed by its measured extent",
     [](Canvas& canvas) {
         canvas.fillRect(0, 0, 80, 60, {255, 255, 255});
         canvas.selectFont(Font{"Arial", 12, 0, 0});
         // The corner position is worked out from the answer, 80 - cx and 60 - cy, so a wrong
         // extent would move the text and change pixels.
         const TextExtent extent = canvas.textExtent("Full");
         canvas.textOut(80 - extent.cx, 60 - extent.cy, "Full");
         canvas.lineTo(80, 0);
     },
     true},
    {"a kept background",
     [](Canvas& canvas) {
         if (!canvas.drawKept(7)) {
             canvas.fillRect(0, 0, 80, 60, {40, 40, 40});
             canvas.keep(7);
         }
         canvas.fillRect(10, 10, 20, 20, {255, 0, 0});
     },
     true},
    {"state set before a kept background, kept over it",
     [](Canvas& canvas) {
         // All this state is set before the background goes down, so a recording that starts from
         // the kept picture must still carry these calls; dropping them would change the line, the
         // field and the text below.
         canvas.selectPen(Pen{PenStyle::Solid, 3, {200, 0, 0}});
         canvas.selectBrush(Brush{{0, 0, 255}});
         canvas.selectFont(Font{"Arial", 12, 700, 0});
         canvas.setTextColour({255, 255, 0});
         canvas.setBackgroundMode(BackgroundMode::Transparent);
         canvas.moveTo(5, 50);
         if (!canvas.drawKept(8)) {
             canvas.fillRect(0, 0, 80, 60, {40, 40, 40});
             canvas.keep(8);
         }
         canvas.lineTo(70, 10);
         canvas.rectangle(10, 10, 30, 30);
         canvas.textOut(40, 40, "7%");
     },
     true},
};

QImage blank() {
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The size is compared first so that memcmp stays inside both buffers. The images come from
// blank(), 80 by 60 at four bytes a pixel, so 19200 bytes are compared.
bool sameBytes(const QImage& a, const QImage& b) {
    return a.size() == b.size() && std::memcmp(a.constBits(), b.constBits(),
                                               static_cast<std::size_t>(a.sizeInBytes())) == 0;
}

RecordedPicture record(const std::function<void(Canvas&)>& draw) {
    RecordedPicture recorded;
    {
        // No canvas can be made here, so only scenes with needsCanvas false may be passed in. The
        // inner block ends the recorder, and with it the recording, before the result is returned.
        PictureRecorder recorder(
            nullptr, [&](RecordedPicture&& picture, bool) { recorded = std::move(picture); });
        draw(recorder);
    }
    return recorded;
}

TEST(PictureRecorder, DrawsThePixelsOfTheCanvasDrawnStraightAway) {
    for (const Scene& scene : scenes) {
        QImage direct = blank();
        {
            QtCanvas canvas(direct, nullptr);
            scene.draw(canvas);
        }
        QImage replayed = blank();
        bool drawn = false;
        {
            // The recorder calls the first function only when it needs a real canvas, and that
            // canvas already paints on replayed. The second function therefore draws the picture
            // only when wasDrawn is false.
            PictureRecorder recorder([&] { return std::make_unique<QtCanvas>(replayed, nullptr); },
                                     [&](RecordedPicture&& picture, bool wasDrawn) {
                                         drawn = wasDrawn;
                                         if (!wasDrawn) {
                                             QtCanvas canvas(replayed, nullptr);
                                             picture.drawOn(canvas);
                                         }
                                     });
            scene.draw(recorder);
        }
        EXPECT_EQ(drawn, scene.needsCanvas) << scene.name;
        EXPECT_TRUE(sameBytes(direct, replayed)) << scene.name;
    }
}

// Answered by its owner, the recorder records the whole picture; drawn over the kept
// picture it starts from, it is the canvas's own drawing, when the picture is kept and when
// it is drawn again.
TEST(PictureRecorder, AnsweredRecordsTheWholePictureOverTheKeptOne) {
    for (const Scene& scene : scenes) {
        CanvasCache directCache;
        CanvasCache cache;
        // The first paint finds both caches empty and keeps its background; the second finds it
        // there. The caches are separate so that the recorded side cannot lean on what the direct
        // side kept.
        for (int paint = 0; paint < 2; ++paint) {
            SCOPED_TRACE(std::string(scene.name) + ", paint " + std::to_string(paint));
            QImage direct = blank();
            {
                QtCanvas canvas(direct, nullptr, &directCache);
                scene.draw(canvas);
            }
            // -1 means that no kept picture lies under the recording; the scenes use the keys 7
            // and 8.
            int keptKey = -1;
            PictureRecorder::Answers answers;
            // Measured with the fonts of the same cache the final canvas draws with, so text
            // placed by its extent lands where the direct drawing puts it.
            answers.textExtent = [&](const Font& font, const std::string& text) {
                const CanvasCache::MadeFont& made = cache.font(font);
                return TextExtent{cache.texts.advance(made.metrics, text), made.metrics.height()};
            };
            answers.kept = [&](int key) {
                keptKey = cache.pictures.count(key) != 0 ? key : -1;
                return keptKey >= 0;
            };
            // The picture recorded so far is painted on a blank image and kept from there. Noting
            // the key makes the final drawing start from that background, just as when kept()
            // finds it.
            answers.keep = [&](int key, const RecordedPicture& drawn) {
                QImage image = blank();
                QtCanvas canvas(image, nullptr, &cache);
                drawn.drawOn(canvas);
                canvas.keep(key);
                keptKey = key;
            };
            QImage replayed = blank();
            {
                PictureRecorder recorder(std::move(answers), [&](RecordedPicture&& picture, bool) {
                    QtCanvas canvas(replayed, nullptr, &cache);
                    if (keptKey >= 0) {
                        // A failed ASSERT leaves only this lambda; the byte comparison after the
                        // block still runs.
                        ASSERT_TRUE(canvas.drawKept(keptKey));
                    }
                    picture.drawOn(canvas);
                });
                scene.draw(recorder);
            }
            EXPECT_TRUE(sameBytes(direct, replayed));
        }
    }
}

TEST(PictureRecorder, PicturesAreTheSameOnlyWhenEveryCallIs) {
    EXPECT_TRUE(record(scenes[0].draw) == record(scenes[0].draw));
    EXPECT_FALSE(record(scenes[0].draw) == record(scenes[1].draw));
    EXPECT_FALSE(record(scenes[0].draw) == record([](Canvas& canvas) { shapes(canvas, 51); }))
        << "a polyline's point moved";
}

}  // namespace
