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
    void drawOn(Canvas& canvas) const;
    // Makes one call on canvas; points: a polyline's own.
    static void draw(const Call& call, std::span<const Point> points, Canvas& canvas);
};

// A canvas that records what is drawn. The calls whose answer only a real canvas knows
// (a text's extent, kept pictures) open one: it draws what was recorded so far, and all
// that follows goes straight to it. Or the owner answers them, and the whole picture is
// recorded.
class PictureRecorder : public Canvas {
  public:
    using Open = std::function<std::unique_ptr<Canvas>()>;
    // Gets the picture when the recorder goes, and whether it was drawn already (then the
    // real canvas has shown it).
    using Done = std::function<void(RecordedPicture&& picture, bool drawn)>;
    // The owner's answers. A kept picture covers what was drawn before it: the picture
    // recorded then starts anew from it, with the state the calls before had set.
    struct Answers {
        std::function<TextExtent(const Font& font, const std::string& text)> textExtent;
        // Whether the picture kept under key can be drawn (then it starts the picture).
        std::function<bool(int key)> kept;
        // Keeps what picture draws under key.
        std::function<void(int key, const RecordedPicture& picture)> keep;
    };

    PictureRecorder(Open open, Done done);
    PictureRecorder(Answers answers, Done done);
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
    void keep(int key) override;
    bool drawKept(int key) override;

  private:
    // The real canvas, opened at the first call that needs it.
    Canvas& direct();
    // Records call (with a polyline's points), or makes it on the real canvas once open.
    void add(RecordedPicture::Call call, std::span<const Point> points = {});
    // Starts the picture anew over a kept picture, from the state set so far.
    void startOverKept();

    RecordedPicture picture_;
    Open open_;
    Answers answers_;
    Done done_;
    std::unique_ptr<Canvas> direct_;
    Pen pen_ = startPen;
    Brush brush_ = startBrush;
    Font font_ = startFont;
    Rgb textColour_{0, 0, 0};
    BackgroundMode mode_ = BackgroundMode::Opaque;
    Point at_{0, 0};
};
