#include "platform/qt/PictureRecorder.h"

#include <algorithm>
#include <utility>

namespace {

using Call = RecordedPicture::Call;
using Op = Call::Op;

bool samePoints(const std::vector<Point>& a, const std::vector<Point>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](Point p, Point q) { return p.x == q.x && p.y == q.y; });
}

}  // namespace

bool RecordedPicture::operator==(const RecordedPicture& other) const {
    return calls == other.calls && samePoints(points, other.points);
}

void RecordedPicture::drawOn(Canvas& canvas) const {
    std::size_t point = 0;
    for (const Call& call : calls) {
        switch (call.op) {
            case Op::Pen:
                canvas.selectPen(Pen{static_cast<PenStyle>(call.a), call.b, call.colour});
                break;
            case Op::Brush:
                canvas.selectBrush(Brush{call.colour});
                break;
            case Op::Font:
                // The face's text lives as long as the picture, which outlives the canvas.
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
            case Op::Polyline: {
                const std::size_t count =
                    std::min(static_cast<std::size_t>(call.a), points.size() - point);
                canvas.polylineTo(std::span<const Point>(points).subspan(point, count));
                point += count;
                break;
            }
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
}

PictureRecorder::PictureRecorder(Open open, Done done)
    : open_(std::move(open)), done_(std::move(done)) {}

PictureRecorder::~PictureRecorder() {
    const bool drawn = direct_ != nullptr;
    direct_.reset();  // shows what it drew
    if (done_) {
        done_(std::move(picture_), drawn);
    }
}

Canvas& PictureRecorder::direct() {
    if (!direct_) {
        direct_ = open_();
        picture_.drawOn(*direct_);
    }
    return *direct_;
}

Pen PictureRecorder::selectPen(const Pen& pen) {
    if (direct_) {
        direct_->selectPen(pen);
    } else {
        picture_.calls.push_back(
            Call{Op::Pen, static_cast<int>(pen.style), pen.width, 0, 0, pen.colour, {}});
    }
    return std::exchange(pen_, pen);
}

Brush PictureRecorder::selectBrush(const Brush& brush) {
    if (direct_) {
        direct_->selectBrush(brush);
    } else {
        picture_.calls.push_back(Call{Op::Brush, 0, 0, 0, 0, brush.colour, {}});
    }
    return std::exchange(brush_, brush);
}

Font PictureRecorder::selectFont(const Font& font) {
    if (direct_) {
        direct_->selectFont(font);
    } else {
        picture_.calls.push_back(
            Call{Op::Font, font.height, font.weight, font.escapement, 0, {}, font.face});
    }
    return std::exchange(font_, font);
}

void PictureRecorder::setTextColour(Rgb colour) {
    if (direct_) {
        direct_->setTextColour(colour);
        return;
    }
    picture_.calls.push_back(Call{Op::TextColour, 0, 0, 0, 0, colour, {}});
}

void PictureRecorder::setBackgroundMode(BackgroundMode mode) {
    if (direct_) {
        direct_->setBackgroundMode(mode);
        return;
    }
    picture_.calls.push_back(Call{Op::Mode, static_cast<int>(mode), 0, 0, 0, {}, {}});
}

void PictureRecorder::rectangle(int left, int top, int right, int bottom) {
    if (direct_) {
        direct_->rectangle(left, top, right, bottom);
        return;
    }
    picture_.calls.push_back(Call{Op::Rectangle, left, top, right, bottom, {}, {}});
}

void PictureRecorder::moveTo(int x, int y) {
    if (direct_) {
        direct_->moveTo(x, y);
        return;
    }
    picture_.calls.push_back(Call{Op::MoveTo, x, y, 0, 0, {}, {}});
}

void PictureRecorder::lineTo(int x, int y) {
    if (direct_) {
        direct_->lineTo(x, y);
        return;
    }
    picture_.calls.push_back(Call{Op::LineTo, x, y, 0, 0, {}, {}});
}

void PictureRecorder::polylineTo(std::span<const Point> points) {
    if (direct_) {
        direct_->polylineTo(points);
        return;
    }
    picture_.calls.push_back(Call{Op::Polyline, static_cast<int>(points.size()), 0, 0, 0, {}, {}});
    picture_.points.insert(picture_.points.end(), points.begin(), points.end());
}

void PictureRecorder::textOut(int x, int y, const std::string& text) {
    if (direct_) {
        direct_->textOut(x, y, text);
        return;
    }
    picture_.calls.push_back(Call{Op::Text, x, y, 0, 0, {}, text});
}

TextExtent PictureRecorder::textExtent(const std::string& text) {
    return direct().textExtent(text);
}

void PictureRecorder::fillRect(int left, int top, int right, int bottom, Rgb colour) {
    if (direct_) {
        direct_->fillRect(left, top, right, bottom, colour);
        return;
    }
    picture_.calls.push_back(Call{Op::Fill, left, top, right, bottom, colour, {}});
}

void PictureRecorder::drawIcon(int x, int y, const char* name) {
    if (direct_) {
        direct_->drawIcon(x, y, name);
        return;
    }
    picture_.calls.push_back(Call{Op::Icon, x, y, 0, 0, {}, name});
}

void PictureRecorder::keep(int key) {
    direct().keep(key);
}

bool PictureRecorder::drawKept(int key) {
    return direct().drawKept(key);
}
