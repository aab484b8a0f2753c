#pragma once

#include <QGroupBox>

// A group box drawn as the templates lay it out: an etched frame whose top line runs
// through the middle of the title, so that the first row of controls inside it, laid out
// one title height below the box's top, stays clear of the line.
class GroupFrame : public QGroupBox {
  public:
    GroupFrame(const QString& title, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
