#pragma once

#include <QGroupBox>

// A group box drawn as an etched frame whose title sits on its top line, so that controls
// placed just below the title lie inside the frame.
class EtchedGroupBox : public QGroupBox {
  public:
    EtchedGroupBox(const QString& title, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
