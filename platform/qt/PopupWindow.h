#pragma once

#include <QImage>
#include <QRect>
#include <memory>
#include <vector>

#include "platform/WindowSystem.h"
#include "platform/qt/CanvasCache.h"
#include "platform/qt/PictureRecorder.h"
#include "platform/qt/TemplateWindow.h"

// A borderless tool window of the owner, placed in screen pixels, whose picture the
// system's code draws. The drawing is recorded; a picture that differs from the one shown is
// drawn into an off-screen image of the window's pixels and shown in one step, at a device
// pixel ratio above 1 drawn anew at the device's resolution. Mouse presses, moves and
// releases of the left button and the tooltips of its tools reach the procedure as
// messages. Layered, one colour of its picture is see-through: the window's shape is the set
// of the other pixels, set again whenever a picture changes it. On a display that colour is
// also drawn transparent in a window with an alpha channel, for a compositor and for
// Wayland, which keeps no shape; on Wayland, which fades no window, the rest at the
// window's opacity.
class PopupWindow : public TemplateWindow {
  public:
    PopupWindow(QtWindowSystem& system, WindowHandle handle, const PopupStyle& style,
                WindowProcedure procedure, QWidget* owner);

    std::unique_ptr<Canvas> canvas();
    // The picture shown, in the window's pixels.
    const QImage& image() const { return image_; }
    // Whether the see-through colour is drawn transparent in a window with an alpha channel.
    bool seeThroughByAlpha() const { return byAlpha_; }

    void setLayered(Rgb colourKey, std::uint8_t alpha);
    void addTool(int toolId, const Rect& rect);
    // The tooltip's widest line, in pixels of the dialogs' font (8-point MS Sans Serif).
    void setTipMaxWidth(int pixels) { tipMaxWidth_ = pixels; }

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    struct Tool {
        int id;
        QRect rect;
    };

    void pictureRecorded(RecordedPicture&& picture);
    // Draws the picture into image_ and shows it, unless it is the one shown.
    void showPicture();
    // The picture at the device's resolution, its see-through colour transparent.
    QImage devicePicture(qreal ratio);
    void sendMouse(MessageKind kind, QMouseEvent* event);
    bool showTip(const QPoint& position, const QPoint& globalPosition);

    bool layered_;
    bool byAlpha_ = false;
    bool fadeByAlpha_ = false;  // the opacity drawn into the pixels
    bool keyed_ = false;
    QRgb colourKey_ = 0;
    std::uint8_t alpha_ = 255;
    QImage image_;
    bool shown_ = false;        // image_ holds picture_ and has been asked to be shown
    RecordedPicture picture_;   // the last picture recorded
    CanvasCache canvasCache_;   // fonts, from paint to paint
    std::vector<QRect> shape_;  // the last shape set: the pixels that are not the colour key
    std::vector<Tool> tools_;
    int tipMaxWidth_ = 0;
};
