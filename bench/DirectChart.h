#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/qt/TextLayouts.h"

// Puts one sample of percent at time in the history the chart draws from, as a tick does
// (its other fields as they were).
void addSample(int percent, const SystemTime& time);

// The charge chart's picture drawn straight with QPainter, from the same state as the
// program's chart (history, rates, settings, the run's slot set): the floor of the chart
// benchmarks. Its fonts are made once, as any direct drawing would keep them; each
// drawChanging is a paint.
class DirectChart {
  public:
    DirectChart();
    // The whole picture.
    void draw(QImage& image) const;
    // The part that changes only with the size: the field, the percent grid, its labels.
    void drawBackground(QPainter& p) const;
    // The rest, over the background, at an image width of width; adds to drawn the box of
    // every pixel it may touch.
    void drawChanging(QPainter& p, int width, std::vector<QRect>& drawn) const;

  private:
    struct MadeFont {
        QFont font;
        QFontMetrics metrics;
        bool upwards;
    };
    static MadeFont make(const struct Font& font);
    // Draws text, whose advance is given when known (else -1), and adds its box to drawn.
    void text(QPainter& p, const MadeFont& font, int x, int y, const std::string& text, bool opaque,
              std::vector<QRect>& drawn, int advance = -1) const;

    MadeFont grid_;
    MadeFont time_;
    MadeFont summary_;
    // A text is measured and laid out once in two paints that draw it, as the program does.
    mutable TextLayouts texts_;
};

// The least a paint of the chart must do: the field, the percent grid and its labels (which
// change only with the size) drawn once and copied whole at each paint, the rest drawn over
// them straight with QPainter. The picture is the program's, pixel for pixel.
class KeptChart {
  public:
    KeptChart(int width, int height);
    void paint();
    const QImage& image() const { return image_; }

  private:
    DirectChart chart_;
    QImage background_;
    QImage image_;
    std::vector<QRect> drawn_;
};
