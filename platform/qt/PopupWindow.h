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
// system's code draws into an off-screen image that is then shown in one step. Mouse
// presses, moves and releases of the left button and the tooltips of its tools reach the
// procedure as messages. Layered, one colour of its picture is see-through: the window's
// shape is the set of the other pixels, set again whenever a picture changes it.
class PopupWindow : public TemplateWindow {
  public:
    PopupWindow(QtWindowSystem& system, WindowHandle handle, const PopupStyle& style,
                WindowProcedure procedure, QWidget* owner);

    std::unique_ptr<Canvas> canvas();
    const QImage& image() const { return image_; }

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

    void pictureRecorded(RecordedPicture&& picture, bool drawn);
    // Shows the picture drawn, unless it is the one shown; returns whether it was.
    bool pictureDone();
    void sendMouse(MessageKind kind, QMouseEvent* event);
    bool showTip(const QPoint& position, const QPoint& globalPosition);

    bool layered_;
    bool keyed_ = false;
    QRgb colourKey_ = 0;
    QImage image_;
    QImage shown_;  // the picture last asked to be shown
    // The last picture recorded and drawn, and whether drawing it left the picture shown as
    // it was: then drawing it once more would too.
    RecordedPicture lastPicture_;
    bool steady_ = false;
    CanvasCache canvasCache_;   // fonts and kept pictures, from paint to paint
    std::vector<QRect> shape_;  // the last shape set: the pixels that are not the colour key
    std::vector<Tool> tools_;
    int tipMaxWidth_ = 0;
};
