#include "platform/qt/PopupWindow.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cstring>

#include "platform/qt/FontFaces.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/WrapLines.h"

namespace {

Qt::WindowFlags popupFlags(const PopupStyle& style) {
    // A tool window has no taskbar entry of its own and stays with its owner.
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (style.topmost) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    return flags;
}

// Whether two pictures hold the same bytes. Qt's own compare of 32-bit pictures without
// alpha masks the fourth byte of every pixel in turn; the raster engine always writes it
// the same, and were it ever to differ, the picture would only be shown once more.
bool sameBytes(const QImage& a, const QImage& b) {
    return a.size() == b.size() && a.format() == b.format() &&
           a.bytesPerLine() == b.bytesPerLine() &&
           std::memcmp(a.constBits(), b.constBits(), static_cast<std::size_t>(a.sizeInBytes())) ==
               0;
}

}  // namespace

PopupWindow::PopupWindow(QtWindowSystem& system, WindowHandle handle, const PopupStyle& style,
                         WindowProcedure procedure, QWidget* owner)
    : TemplateWindow(system, handle, procedure, owner, popupFlags(style)), layered_(style.layered) {
    setWindowTitle(QString::fromUtf8(style.title));
    setAttribute(Qt::WA_OpaquePaintEvent);    // the picture covers every pixel
    setAttribute(Qt::WA_AlwaysShowToolTips);  // tips also while another window is active
    setMouseTracking(true);                   // moves without a button reach it too
    setFixedSize(std::max(style.width, 1), std::max(style.height, 1));
    move(style.x, style.y);
}

std::unique_ptr<Canvas> PopupWindow::canvas() {
    if (image_.size() != size()) {
        image_ = QImage(size(), QImage::Format_RGB32);
        image_.fill(Qt::white);
        steady_ = false;
    }
    // Recorded first: the mini monitor's picture is usually the last one again, and then
    // drawing it is all its paint would cost.
    return std::make_unique<PictureRecorder>(
        [this] {
            return std::make_unique<QtCanvas>(
                image_, [this] { pictureDone(); }, &canvasCache_);
        },
        [this](RecordedPicture&& picture, bool drawn) {
            pictureRecorded(std::move(picture), drawn);
        });
}

void PopupWindow::pictureRecorded(RecordedPicture&& picture, bool drawn) {
    if (drawn) {
        steady_ = false;  // drawn as it was made, and shown
        return;
    }
    // The same calls over the same picture draw the same pixels: a picture whose drawing
    // left the shown one as it was leaves it so again.
    if (steady_ && !shown_.isNull() && picture == lastPicture_) {
        return;
    }
    {
        QtCanvas canvas(image_, nullptr, &canvasCache_);
        picture.drawOn(canvas);
    }
    steady_ = pictureDone();
    lastPicture_ = std::move(picture);
}

void PopupWindow::setLayered(Rgb colourKey, std::uint8_t alpha) {
    if (!layered_) {
        return;  // a window made without layering keeps its opacity and its shape
    }
    setWindowOpacity(alpha / 255.0);
    keyed_ = true;
    colourKey_ = qRgb(colourKey.red, colourKey.green, colourKey.blue);
    shape_.clear();
    shown_ = QImage();  // and so no shape set
    pictureDone();
}

void PopupWindow::addTool(int toolId, const Rect& rect) {
    tools_.push_back(
        Tool{toolId, QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1))});
}

bool PopupWindow::pictureDone() {
    // A picture the same as the one shown shows nothing new, and has its shape: the mini
    // monitor's usually is, and showing one (Qt's repaint and the copy to the display)
    // costs more than drawing it.
    if (!shown_.isNull() && sameBytes(image_, shown_)) {
        return true;
    }
    if (keyed_ && !image_.isNull()) {
        // The shape as runs of pixels of one row that are not the colour key, in the
        // row-then-column order that a region takes them in.
        std::vector<QRect> runs;
        runs.reserve(shape_.size());
        const QRgb key = colourKey_ & 0xFFFFFF;
        const int width = image_.width();
        const int height = image_.height();
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
            int x = 0;
            while (x < width) {
                while (x < width && (row[x] & 0xFFFFFF) == key) {
                    ++x;
                }
                const int start = x;
                while (x < width && (row[x] & 0xFFFFFF) != key) {
                    ++x;
                }
                if (x > start) {
                    runs.emplace_back(start, y, x - start, 1);
                }
            }
        }
        // The shape changes only when a bar's length does: most new pictures set nothing.
        // (Nothing shown yet since the window was layered: no shape set either.)
        if (shown_.isNull() || runs != shape_) {
            shape_ = std::move(runs);
            QRegion region;
            region.setRects(shape_.data(), static_cast<int>(shape_.size()));
            setMask(region);
        }
    }
    shown_ = image_.copy();
    update();
    return false;
}

void PopupWindow::paintEvent(QPaintEvent* event) {
    TemplateWindow::paintEvent(event);  // an invalidation paints through the procedure
    QPainter painter(this);
    if (image_.isNull()) {
        painter.fillRect(rect(), palette().color(QPalette::Button));
    } else {
        painter.drawImage(0, 0, image_);
    }
}

void PopupWindow::sendMouse(MessageKind kind, QMouseEvent* event) {
    // From the pointer's screen position and the window's present one, so that a move of
    // the window that the display has not carried out yet does not shift the point.
    const QPoint client = event->globalPosition().toPoint() - mapToGlobal(QPoint(0, 0));
    WindowMessage message{kind};
    message.x = client.x();
    message.y = client.y();
    send(message);
}

void PopupWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        sendMouse(MessageKind::LeftButtonDown, event);
    }
}

void PopupWindow::mouseMoveEvent(QMouseEvent* event) {
    sendMouse(MessageKind::MouseMove, event);
}

void PopupWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        sendMouse(MessageKind::LeftButtonUp, event);
    }
}

void PopupWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is only the double click, never a press too.
    if (event->button() == Qt::LeftButton) {
        send(WindowMessage{MessageKind::DoubleClick});
    }
}

bool PopupWindow::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (!showTip(help->pos(), help->globalPos())) {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return TemplateWindow::event(event);
}

bool PopupWindow::showTip(const QPoint& position, const QPoint& globalPosition) {
    for (const Tool& tool : tools_) {
        if (!tool.rect.contains(position)) {
            continue;
        }
        const char* text = nullptr;
        WindowMessage message{MessageKind::TooltipText, tool.id};
        message.tipText = &text;
        send(message);
        if (text == nullptr || *text == '\0') {
            return false;
        }
        // The maximum width was chosen for the dialogs' font; the desktop's tooltip font
        // is often wider, and must not break the lines the text keeps whole.
        const QString whole = QString::fromUtf8(text);
        const QFontMetrics tipFont(QToolTip::font());
        const QFontMetrics dialogFont(QFont(fontFace("MS Sans Serif"), 8));
        const QString tip =
            wrapLines(whole, tipFont, wrapWidthFor(whole, tipFont, dialogFont, tipMaxWidth_));
        QToolTip::showText(globalPosition, tip, this, tool.rect);
        return true;
    }
    return false;
}
