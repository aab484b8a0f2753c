#pragma once

#include <QPushButton>

// A push button that shows only an icon, set into a two-pixel sunken edge. Where the
// button's face is too dark for the icon's navy digit, the icon stands on a light plate.
class SunkenIconButton : public QPushButton {
  public:
    explicit SunkenIconButton(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
