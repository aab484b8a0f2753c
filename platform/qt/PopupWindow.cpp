#include "platform/qt/PopupWindow.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWindow>
#include <QtMath>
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

// Wayland lets no program shape, place or fade its windows: see-through and faded by
// alpha, moved by the compositor.
bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Whether a layered window gets an alpha channel beside its shape: on a display, where a
// compositor may show it (a compositor that keeps the picture of a shaped window's gaps
// otherwise shows in them what was there before a move; without one, only the shape
// shows), not on an offscreen one.
bool alphaChannelShows() {
    return onWayland() || QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace

PopupWindow::PopupWindow(QtWindowSystem& system, WindowHandle handle, const PopupStyle& style,
                         WindowProcedure procedure, QWidget* owner)
    : TemplateWindow(system, handle, procedure, owner, popupFlags(style)),
      layered_(style.layered),
      byAlpha_(style.layered && alphaChannelShows()),
      fadeByAlpha_(byAlpha_ && onWayland()) {
    setWindowTitle(QString::fromUtf8(style.title));
    if (byAlpha_) {
        setAttribute(Qt::WA_TranslucentBackground);  // a window with an alpha channel
    } else {
        setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers every pixel
    }
    setAttribute(Qt::WA_AlwaysShowToolTips);  // tips also while another window is active
    setMouseTracking(true);                   // moves without a button reach it too
    setFixedSize(std::max(style.width, 1), std::max(style.height, 1));
    move(style.x, style.y);
}

std::unique_ptr<Canvas> PopupWindow::canvas() {
    canvasCache_.texts.paintEnded();
    return std::make_unique<PictureRecorder>(
        [this](const Font& font, const std::string& text) {
            return canvasCache_.textExtent(font, text);
        },
        [this](RecordedPicture&& picture) { pictureRecorded(std::move(picture)); });
}

void PopupWindow::pictureRecorded(RecordedPicture&& picture) {
    // The same calls draw the same pixels: the mini monitor's picture is usually the last
    // one again, and then nothing is drawn or shown.
    if (shown_ && image_.size() == size() && picture == picture_) {
        return;
    }
    picture_ = std::move(picture);
    showPicture();
}

void PopupWindow::setLayered(Rgb colourKey, std::uint8_t alpha) {
    if (!layered_) {
        return;  // a window made without layering keeps its opacity and its shape
    }
    alpha_ = alpha;
    if (!fadeByAlpha_) {
        setWindowOpacity(alpha / 255.0);
    }
    keyed_ = true;
    colourKey_ = qRgb(colourKey.red, colourKey.green, colourKey.blue);
    shape_.clear();
    shown_ = false;
    showPicture();
}

void PopupWindow::addTool(int toolId, const Rect& rect) {
    tools_.push_back(
        Tool{toolId, QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1))});
}

void PopupWindow::showPicture() {
    QImage drawn(size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QtCanvas canvas(drawn, &canvasCache_);
        picture_.drawOn(canvas);
    }
    // A picture the same as the one shown shows nothing new, and has its shape: showing one
    // (Qt's repaint and the copy to the display) costs more than drawing it.
    if (shown_ && sameBytes(drawn, image_)) {
        return;
    }
    image_ = std::move(drawn);
    if (keyed_) {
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
        if (!shown_ || runs != shape_) {
            shape_ = std::move(runs);
            QRegion region;
            region.setRects(shape_.data(), static_cast<int>(shape_.size()));
            setMask(region);
        }
    }
    shown_ = true;
    update();
}

QImage PopupWindow::devicePicture(qreal ratio) {
    QImage picture;
    if (ratio == 1.0) {
        picture = image_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        picture = QImage(qCeil(width() * ratio), qCeil(height() * ratio),
                         QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        QtCanvas canvas(&painter, rect(), canvasCache_);
        picture_.drawOn(canvas);
    }
    if (byAlpha_ && keyed_) {
        // The see-through colour transparent, the rest at the window's opacity where the
        // window system fades no window.
        const QRgb key = colourKey_ & 0xFFFFFF;
        const int alpha = fadeByAlpha_ ? alpha_ : 255;
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = row[x];
                if ((pixel & 0xFFFFFF) == key) {
                    row[x] = 0;
                } else if (alpha < 255) {
                    row[x] = qRgba(qRed(pixel) * alpha / 255, qGreen(pixel) * alpha / 255,
                                   qBlue(pixel) * alpha / 255, alpha);
                }
            }
        }
    }
    return picture;
}

void PopupWindow::paintEvent(QPaintEvent* event) {
    TemplateWindow::paintEvent(event);  // an invalidation paints through the procedure
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    if (!shown_) {
        painter.fillRect(rect(), palette().color(QPalette::Button));
    } else if (!byAlpha_ && ratio == 1.0) {
        painter.drawImage(0, 0, image_);
    } else {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), devicePicture(ratio));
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
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (onWayland() && windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        return;  // the compositor moves it: a program cannot place its own window there
    }
    sendMouse(MessageKind::LeftButtonDown, event);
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
