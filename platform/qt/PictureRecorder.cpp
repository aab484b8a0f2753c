/*
 * Turns canvas calls into a list that can be compared and played back later. Each drawing or
 * selecting method of the recorder appends one call, with polyline points going into one flat list
 * shared by the whole picture, and the finished picture is handed over when the recorder is
 * destroyed. Playback walks the calls in order and deals the points out again by each polyline's
 * count, so the order of calls and points must stay in step. Measuring text is answered at once
 * and records nothing.
 */
#include "platform/qt/PictureRecorder.h"

#include <algorithm>
#include <utility>

namespace {

using Call = RecordedPicture::Call;
using Op = Call::Op;

bool samePoint(Point p, Point q) {
    return p.x == q.x && p.y == q.y;
}

// The four-iterator form also compares lengths, so a list that is only the beginning of the other
// is not equal.
bool samePoints(const std::vector<Point>& a, const std::vector<Point>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), samePoint);
}

}  // namespace

// Equal calls include equal polyline counts, so comparing the flat point lists as a whole also
// compares each polyline's own points.
bool RecordedPicture::operator==(const RecordedPicture& other) const {
    return calls == other.calls && samePoints(points, other.points);
}

// The meaning of a to d depends on op, so each case must unpack them in the order in which the
// recorder's method packed them.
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

std::size_t RecordedPicture::sameStart(const RecordedPicture& other) const {
    const std::size_t common = std::min(calls.size(), other.calls.size());
    std::size_t point = 0;
    for (std::size_t i = 0; i < common; ++i) {
        const Call& call = calls[i];
        if (!(call == other.calls[i])) {
            return i;
        }
        // The calls are equal here, so both polylines have the same count and one offset serves
        // both pictures. After polylines of 3 and 2 points, a third one starts at point 5 in each.
        if (call.op == Op::Polyline) {
            const auto count = static_cast<std::size_t>(call.a);
            if (point + count > points.size() || point + count > other.points.size() ||
                !std::equal(points.begin() + static_cast<std::ptrdiff_t>(point),
                            points.begin() + static_cast<std::ptrdiff_t>(point + count),
                            other.points.begin() + static_cast<std::ptrdiff_t>(point), samePoint)) {
                return i;
            }
            point += count;
        }
    }
    return common;
}

// Calls before first are not made, so the pen, font, modes and position they set must already be
// in force on canvas. An end past the last call is cut back.
void RecordedPicture::drawOn(Canvas& canvas, std::size_t first, std::size_t end) const {
    std::size_t point = 0;
    end = std::min(end, calls.size());
    for (std::size_t i = 0; i < end; ++i) {
        const Call& call = calls[i];
        std::span<const Point> own;
        // Skipped polylines are counted too: with polylines of 3 and 2 points and first at the
        // second, its points start at index 3. The count is limited to the points left, which
        // keeps the span inside the list.
        if (call.op == Op::Polyline) {
            const std::size_t count =
                std::min(static_cast<std::size_t>(call.a), points.size() - point);
            own = std::span<const Point>(points).subspan(point, count);
            point += count;
        }
        if (i >= first) {
            draw(call, own, canvas);
        }
    }
}

PictureRecorder::PictureRecorder(Measure measure, Done done)
    : measure_(std::move(measure)), done_(std::move(done)) {
    picture_.calls.reserve(256);  // room for a chart's calls without growing
}

// Done runs inside the destructor, so whatever it refers to must still exist then, and it must not
// throw. Without a Done the picture is dropped.
PictureRecorder::~PictureRecorder() {
    if (done_) {
        done_(std::move(picture_));
    }
}

void PictureRecorder::add(Call call, std::span<const Point> points) {
    picture_.points.insert(picture_.points.end(), points.begin(), points.end());
    picture_.calls.push_back(std::move(call));
}
// Returns the pen selected before, startPen at first, so that a caller can select it again
// afterwards; that is recorded as a further call.
Pen PictureRecorder::selectPen(const Pen& pen) {
    add(Call{Op::Pen, static_cast<int>(pen.style), pen.width, 0, 0, pen.colour, {}});
    return std::exchange(pen_, pen);
}

Brush PictureRecorder::selectBrush(const Brush& brush) {
    add(Call{Op::Brush, 0, 0, 0, 0, brush.colour, {}});
    return std::exchange(brush_, brush);
}

// The call keeps its own copy of the face's text, while font_ is what textExtent measures with
// from now on.
Font PictureRecorder::selectFont(const Font& font) {
    add(Call{Op::Font, font.height, font.weight, font.escapement, 0, {}, font.face});
    return std::exchange(font_, font);
}

void PictureRecorder::setTextColour(Rgb colour) {
    add(Call{Op::TextColour, 0, 0, 0, 0, colour, {}});
}

void PictureRecorder::setBackgroundMode(BackgroundMode mode) {
    add(Call{Op::Mode, static_cast<int>(mode), 0, 0, 0, {}, {}});
}

void PictureRecorder::rectangle(int left, int top, int right, int bottom) {
    add(Call{Op::Rectangle, left, top, right, bottom, {}, {}});
}

void PictureRecorder::moveTo(int x, int y) {
    add(Call{Op::MoveTo, x, y, 0, 0, {}, {}});
}

void PictureRecorder::lineTo(int x, int y) {
    add(Call{Op::LineTo, x, y, 0, 0, {}, {}});
}

void PictureRecorder::polylineTo(std::span<const Point> points) {
    add(Call{Op::Polyline, static_cast<int>(points.size()), 0, 0, 0, {}, {}}, points);
}

void PictureRecorder::textOut(int x, int y, const std::string& text) {
    add(Call{Op::Text, x, y, 0, 0, {}, text});
}

TextExtent PictureRecorder::textExtent(const std::string& text) {
    return measure_ ? measure_(font_, text) : TextExtent{0, 0};
}

void PictureRecorder::fillRect(int left, int top, int right, int bottom, Rgb colour) {
    add(Call{Op::Fill, left, top, right, bottom, colour, {}});
}

void PictureRecorder::drawIcon(int x, int y, const char* name) {
    add(Call{Op::Icon, x, y, 0, 0, {}, name});
}
