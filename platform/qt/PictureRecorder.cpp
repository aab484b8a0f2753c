/*
 * Stores drawing calls as plain values and replays them on a canvas, so that a picture can be
 * compared before it is drawn. The recorder works in two phases: while no real canvas is open,
 * calls are appended to the picture; once one is open, the recording is replayed there and later
 * calls pass straight through. A question the owner does not answer causes the change, and there
 * is no way back. Pen, brush, font, text colour, background mode and position are tracked in both
 * phases, and the destructor hands the picture over.
 */
#include "platform/qt/PictureRecorder.h"

#include <algorithm>
#include <utility>

namespace {

using Call = RecordedPicture::Call;
using Op = Call::Op;

bool samePoints(const std::vector<Point>& a, const std::vector<Point>& b) {
    // With both ends given, lists of different lengths compare unequal and neither is read past
    // its end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](Point p, Point q) { return p.x == q.x && p.y == q.y; });
}

}  // namespace

bool RecordedPicture::operator==(const RecordedPicture& other) const {
    // A polyline's call holds only its number of points, so equal calls alone do not make equal
    // pictures.
    return calls == other.calls && samePoints(points, other.points);
}

void RecordedPicture::draw(const Call& call, std::span<const Point> points, Canvas& canvas) {
    switch (call.op) {
        case Op::Pen:
            canvas.selectPen(Pen{static_cast<PenStyle>(call.a), call.b, call.colour});
            break;
        case Op::Brush:
            canvas.selectBrush(Brush{call.colour});
            break;
        case Op::Font:
            // The face's text lives as long as the call, which outlives the canvas.
            canvas.selectFont(Font{call.text.c_str(), call.a, call.b, call.c});
            break;
        case Op::TextColour:
            canvas.setTextColour(call.colour);
            break;
        case Op::Mode:
            canvas.setBackgroundMode(static_cast<BackgroundMode>(call.a));
            break;
        case Op::Rectangle:
            canvas.rectangle(call.a, call.b, call.c, call.d);
            break;
        case Op::MoveTo:
            canvas.moveTo(call.a, call.b);
            break;
        case Op::LineTo:
            canvas.lineTo(call.a, call.b);
            break;
        case Op::Polyline:
            canvas.polylineTo(points);
            break;
        case Op::Text:
            canvas.textOut(call.a, call.b, call.text);
            break;
        case Op::Fill:
            canvas.fillRect(call.a, call.b, call.c, call.d, call.colour);
            break;
        case Op::Icon:
            canvas.drawIcon(call.a, call.b, call.text.c_str());
            break;
    }
}

void RecordedPicture::drawOn(Canvas& canvas) const {
    // Index of the first point not yet used. Polylines of 3 and 2 points take points 0 to 2 and 3
    // to 4, so the calls must be replayed from the first, in order.
    std::size_t point = 0;
    for (const Call& call : calls) {
        std::span<const Point> own;
        if (call.op == Op::Polyline) {
            // Limited to the points that are left, since subspan() must not reach past the end.
            const std::size_t count =
                std::min(static_cast<std::size_t>(call.a), points.size() - point);
            own = std::span<const Point>(points).subspan(point, count);
            point += count;
        }
        draw(call, own, canvas);
    }
}

PictureRecorder::PictureRecorder(Open open, Done done)
    : open_(std::move(open)), done_(std::move(done)) {
    picture_.calls.reserve(64);  // a mini window of four packs makes about 50
}

PictureRecorder::PictureRecorder(Answers answers, Done done)
    : answers_(std::move(answers)), done_(std::move(done)) {
    picture_.calls.reserve(256);  // a chart of 100 samples makes about 150
}

PictureRecorder::~PictureRecorder() {
    // Read before the reset below, which clears the pointer.
    const bool drawn = direct_ != nullptr;
    direct_.reset();  // shows what it drew
    // When drawn is true, the picture holds only the calls made before the canvas was opened.
    if (done_) {
        done_(std::move(picture_), drawn);
    }
}

// A recorder made with Answers has no open_, so it needs all three answers: a missing one leads
// here, where calling the empty function throws.
Canvas& PictureRecorder::direct() {
    if (!direct_) {
        direct_ = open_();
        // Brings the new canvas to the recorded state, so that a text is measured in the font
        // selected before it was opened.
        picture_.drawOn(*direct_);
    }
    return *direct_;
}

void PictureRecorder::add(Call call, std::span<const Point> points) {
    if (direct_) {
        RecordedPicture::draw(call, points, *direct_);
        return;
    }
    picture_.points.insert(picture_.points.end(), points.begin(), points.end());
    picture_.calls.push_back(std::move(call));
}

// The previous pen comes from the recorder's own copy, as a recorded call has no canvas to ask;
// before the first selection it is startPen. Brush and font work the same way.
Pen PictureRecorder::selectPen(const Pen& pen) {
    add(Call{Op::Pen, static_cast<int>(pen.style), pen.width, 0, 0, pen.colour, {}});
    return std::exchange(pen_, pen);
}

Brush PictureRecorder::selectBrush(const Brush& brush) {
    add(Call{Op::Brush, 0, 0, 0, 0, brush.colour, {}});
    return std::exchange(brush_, brush);
}

Font PictureRecorder::selectFont(const Font& font) {
    add(Call{Op::Font, font.height, font.weight, font.escapement, 0, {}, font.face});
    return std::exchange(font_, font);
}

void PictureRecorder::setTextColour(Rgb colour) {
    add(Call{Op::TextColour, 0, 0, 0, 0, colour, {}});
    textColour_ = colour;
}

void PictureRecorder::setBackgroundMode(BackgroundMode mode) {
    add(Call{Op::Mode, static_cast<int>(mode), 0, 0, 0, {}, {}});
    mode_ = mode;
}

void PictureRecorder::rectangle(int left, int top, int right, int bottom) {
    add(Call{Op::Rectangle, left, top, right, bottom, {}, {}});
}

void PictureRecorder::moveTo(int x, int y) {
    add(Call{Op::MoveTo, x, y, 0, 0, {}, {}});
    at_ = {x, y};
}

void PictureRecorder::lineTo(int x, int y) {
    add(Call{Op::LineTo, x, y, 0, 0, {}, {}});
    at_ = {x, y};
}

void PictureRecorder::polylineTo(std::span<const Point> points) {
    add(Call{Op::Polyline, static_cast<int>(points.size()), 0, 0, 0, {}, {}}, points);
    // An empty polyline leaves the position alone, and back() needs at least one point.
    if (!points.empty()) {
        at_ = points.back();
    }
}

void PictureRecorder::textOut(int x, int y, const std::string& text) {
    add(Call{Op::Text, x, y, 0, 0, {}, text});
}

TextExtent PictureRecorder::textExtent(const std::string& text) {
    // The owner measures with the tracked font. An open canvas has had that font selected on it
    // and measures by itself.
    if (answers_.textExtent && !direct_) {
        return answers_.textExtent(font_, text);
    }
    return direct().textExtent(text);
}

void PictureRecorder::fillRect(int left, int top, int right, int bottom, Rgb colour) {
    add(Call{Op::Fill, left, top, right, bottom, colour, {}});
}

void PictureRecorder::drawIcon(int x, int y, const char* name) {
    add(Call{Op::Icon, x, y, 0, 0, {}, name});
}

void PictureRecorder::keep(int key) {
    if (answers_.keep && !direct_) {
        // The owner must get the picture before startOverKept() empties it.
        answers_.keep(key, picture_);
        startOverKept();
        return;
    }
    direct().keep(key);
}

bool PictureRecorder::drawKept(int key) {
    if (answers_.kept && !direct_) {
        // A refusal leaves the recording and the state untouched, so the caller can go on and draw
        // the picture in full.
        if (!answers_.kept(key)) {
            return false;
        }
        startOverKept();
        return true;
    }
    return direct().drawKept(key);
}

// Drops the calls that the kept picture stands for, then records the current state again. The new
// recording thus begins with six calls, from the pen to the position, and can be replayed without
// the dropped ones.
void PictureRecorder::startOverKept() {
    picture_.calls.clear();
    picture_.points.clear();
    // The state as the calls before set it, recorded as calls of its own.
    const Pen pen = pen_;
    // Copies, because the select functions take references and overwrite the very members these
    // would refer to.
    const Brush brush = brush_;
    const Font font = font_;
    const Point at = at_;
    selectPen(pen);
    selectBrush(brush);
    selectFont(font);
    setTextColour(textColour_);
    setBackgroundMode(mode_);
    moveTo(at.x, at.y);
}
