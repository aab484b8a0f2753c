#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Canvas.h"

// The calls that draw one picture, in turn, to be compared with another picture's and
// drawn onto a canvas.
struct RecordedPicture {
    struct Call {
        enum class Op : std::uint8_t {
            Pen,         // a: style, b: width, colour
            Brush,       // colour
            Font,        // text: face, a: height, b: weight, c: escapement
            TextColour,  // colour
            Mode,        // a: the background mode
            Rectangle,   // a, b, c, d: left, top, right, bottom
            MoveTo,      // a, b: x, y
            LineTo,      // a, b: x, y
            Polyline,    // a: how many points it takes from points, after those of the ones before
            Text,        // a, b: x, y, text
            Fill,        // a, b, c, d: left, top, right, bottom, colour
            Icon,        // a, b: x, y, text: the icon's name
        };
        Op op;
        int a = 0, b = 0, c = 0, d = 0;
        Rgb colour{};
        std::string text;
        bool operator==(const Call&) const = default;
    };

    std::vector<Call> calls;
    std::vector<Point> points;  // every polyline's points, one polyline after another

    bool operator==(const RecordedPicture& other) const;
    // How many calls this picture starts with that other starts with too (polylines with
    // their points).
    std::size_t sameStart(const RecordedPicture& other) const;
    void drawOn(Canvas& canvas) const { drawOn(canvas, 0, calls.size()); }
    // Makes the calls from first up to end (excluded) on canvas.
    void drawOn(Canvas& canvas, std::size_t first, std::size_t end) const;
    // Makes one call on canvas; points: a polyline's own.
    static void draw(const Call& call, std::span<const Point> points, Canvas& canvas);
};

// A canvas that records what is drawn, to be drawn at the next paint. A text's extent is
// the owner's answer, from the fonts the paint will draw with.
class PictureRecorder : public Canvas {
  public:
    using Measure = std::function<TextExtent(const Font& font, const std::string& text)>;
    // Gets the picture when the recorder goes.
    using Done = std::function<void(RecordedPicture&& picture)>;

    PictureRecorder(Measure measure, Done done);
    ~PictureRecorder() override;
    PictureRecorder(const PictureRecorder&) = delete;
    PictureRecorder& operator=(const PictureRecorder&) = delete;

    Pen selectPen(const Pen& pen) override;
    Brush selectBrush(const Brush& brush) override;
    Font selectFont(const Font& font) override;
    void setTextColour(Rgb colour) override;
    void setBackgroundMode(BackgroundMode mode) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void polylineTo(std::span<const Point> points) override;
    void textOut(int x, int y, const std::string& text) override;
    TextExtent textExtent(const std::string& text) override;
    void fillRect(int left, int top, int right, int bottom, Rgb colour) override;
    void drawIcon(int x, int y, const char* name) override;

  private:
    // Records call, with a polyline's points.
    void add(RecordedPicture::Call call, std::span<const Point> points = {});

    RecordedPicture picture_;
    Measure measure_;
    Done done_;
    Pen pen_ = startPen;
    Brush brush_ = startBrush;
    Font font_ = startFont;
};
