#pragma once

#include <QColor>
#include <QProgressBar>

// A vertical progress bar drawn as separate blocks that fill upwards in the bar colour on
// the background colour, inside a thin sunken edge. Screen readers read its value as any
// progress bar's.
class SegmentedProgressBar : public QProgressBar {
  public:
    explicit SegmentedProgressBar(QWidget* parent);

    void setColours(const QColor& bar, const QColor& background);
    int step() const { return step_; }
    void setStep(int step) { step_ = step; }

    // The blocks that the present value fills, bottom first, in the widget's coordinates.
    QList<QRect> blocks() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect inside() const;

    QColor bar_;
    QColor background_;
    int step_ = 10;
};
