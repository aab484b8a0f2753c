#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "platform/Canvas.h"
#include "platform/qt/CanvasCache.h"

// A framed control whose picture the system's code draws: it keeps a backing image, the
// canvas draws into it, and the widget shows it. Mouse input passes to the window.
class ChartHost : public QWidget {
  public:
    explicit ChartHost(QWidget* parent);

    std::unique_ptr<Canvas> canvas();
    const QImage& image() const { return image_; }

    // The picture's size: the control's, but never beyond the desktop, since a control
    // larger than every screen together cannot be seen whole (its top-left part is drawn).
    QSize imageSize() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QImage image_;
    CanvasCache cache_;
};
