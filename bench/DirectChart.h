#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <string>

// The charge chart's picture drawn straight with QPainter, from the same state as the
// program's chart (history, rates, settings, the run's slot set): the floor of the chart
// benchmarks. Its fonts are made once, as any direct drawing would keep them.
class DirectChart {
  public:
    DirectChart();
    void draw(QImage& image) const;

  private:
    struct MadeFont {
        QFont font;
        QFontMetrics metrics;
        bool upwards;
    };
    static MadeFont make(const struct Font& font);
    void text(class QPainter& p, const MadeFont& font, int x, int y, const std::string& text,
              bool opaque) const;

    MadeFont grid_;
    MadeFont time_;
    MadeFont summary_;
};
