#pragma once

#include <QPushButton>

// A push button that shows only an icon, set into a two-pixel sunken edge.
class SunkenIconButton : public QPushButton {
  public:
    explicit SunkenIconButton(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
