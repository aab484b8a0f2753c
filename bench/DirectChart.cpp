/*
 * Draws the charge chart with QPainter from the shared monitor state, the chart's rectangle and
 * scales, and the program's pens and fonts. The picture has two layers: a background of frame,
 * percent lines and their labels, and over it the parts that move with the samples. The second
 * layer also reports the rectangles it touched. Both expect a painter already set to a white,
 * opaque background, which fills the gaps of dashed lines. KeptChart renders the background once
 * and paints the moving layer on a copy of it.
 */
#include "DirectChart.h"

#include <QPainter>
#include <cstdio>

#include "app/ChargeChart.h"
#include "app/ComparisonRateTable.h"
#include "app/DrawingObjects.h"
#include "app/MainWindow.h"
#include "monitor/MonitorState.h"
#include "platform/qt/QtCanvas.h"
#include "storage/Settings.h"

// The history is a ring: historyNext is the slot written next, so the newest sample lies just
// before it, and a full ring overwrites its oldest sample.
void addSample(int percent, const SystemTime& time) {
    SampleHistory& history = monitorState.history;
    history.historyPercent[history.historyNext] = percent;
    history.historyTime[history.historyNext] = time;
    history.historyNext = (history.historyNext + 1) % SampleHistory::capacity;
}

namespace {

QColor colour(Rgb rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// Dash lengths count in pen widths, so the width of 1 makes them pixels: 18 drawn and 6 left out
// for Dash, 3 and 3 for the other broken styles.
QPen thinPen(const Pen& pen) {
    QPen qt(colour(pen.colour));
    qt.setWidth(1);
    qt.setCosmetic(true);
    if (pen.style != PenStyle::Solid) {
        qt.setDashPattern(pen.style == PenStyle::Dash ? QList<qreal>{18, 6} : QList<qreal>{3, 3});
    }
    qt.setCapStyle(Qt::FlatCap);
    qt.setJoinStyle(Qt::RoundJoin);
    return qt;
}

}  // namespace

DirectChart::MadeFont DirectChart::make(const Font& font) {
    const QFont qt = QtCanvas::qtFont(font);
    return MadeFont{qt, QFontMetrics(qt), font.escapement != 0};
}

DirectChart::DirectChart()
    : grid_(make(gridLabelFont)), time_(make(timeLabelFont)), summary_(make(summaryFont)) {}

// Takes x, y as the top left of the text's cell before any turn. A negative advance means the
// width is measured here; a caller that already knows it passes it in.
void DirectChart::text(QPainter& p, const MadeFont& font, int x, int y, const std::string& text,
                       bool opaque, std::vector<QRect>& drawn, int advance) const {
    const int slack = font.metrics.height() / 2;
    const int width = advance >= 0 ? advance : texts_.advance(font.metrics, text);
    const QRect cell(0, 0, width, font.metrics.height());
    // Upward text covers the cell turned about x, y: a 40 x 12 cell at (100, 200) spans 100 to 112
    // across and 160 to 200 down, then grows by a slack of 6 for glyphs that reach outside it.
    drawn.push_back(QTransform::fromTranslate(x, y)
                        .rotate(font.upwards ? -90.0 : 0.0)
                        .mapRect(cell.adjusted(-slack, -slack, slack, slack)));
    if (font.upwards) {
        p.setWorldTransform(QTransform::fromTranslate(x, y).rotate(-90.0));
        x = 0;
        y = 0;
    }
    if (opaque) {
        p.fillRect(x, y, width, font.metrics.height(), Qt::white);
    }
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::TransparentMode);
    texts_.draw(p, font.font, font.metrics, text, QPointF(x, y + font.metrics.ascent()));
    p.setBackgroundMode(Qt::OpaqueMode);
    if (font.upwards) {
        p.resetTransform();
    }
}

void DirectChart::draw(QImage& image) const {
    QPainter p(&image);
    p.setBackground(Qt::white);
    p.setBackgroundMode(Qt::OpaqueMode);
    drawBackground(p);
    std::vector<QRect> drawn;
    drawChanging(p, image.width(), drawn);
}

void DirectChart::drawBackground(QPainter& p) const {
    const int w = chartRect.right;
    const int h = chartRect.bottom;
    std::vector<QRect> unused;
    p.fillRect(0, 0, w, h, colour(chartBrush.colour));
    QPen outline(Qt::black, 1);
    outline.setCosmetic(true);
    outline.setCapStyle(Qt::SquareCap);
    outline.setJoinStyle(Qt::MiterJoin);
    p.setPen(outline);
    // A one-pixel outline covers one pixel more than the size given, hence the - 1 to stay inside
    // the chart.
    p.drawRect(0, 0, w - 1, h - 1);

    char label[32];
    for (int k = 10; k <= 90; k += 10) {
        const int y = chartPixel(k * pixelsPerPercent);
        p.setPen(thinPen(gridPen));
        p.drawLine(1, y, w - 1, y);
        // Lines are counted down from the top, where the charge is 100 %: k = 20 is labelled 80%.
        std::snprintf(label, sizeof label, "%d%%", 100 - k);
        text(p, grid_, 5, y + 1, label, true, unused);
    }
}

// Paints in stacking order: time lines, reference lines, curve, summary. Rectangles are appended
// to drawn, which is not cleared here; width sets the right edge the summary is aligned to.
void DirectChart::drawChanging(QPainter& p, int width, std::vector<QRect>& drawn) const {
    const int w = chartRect.right;
    const int h = chartRect.bottom;
    const SampleHistory& history = monitorState.history;
    const auto line = [&](int x1, int y1, int x2, int y2, int slack) {
        // The corners are sorted first because a rectangle made from reversed corners would be
        // empty.
        drawn.push_back(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                              QPoint(std::max(x1, x2), std::max(y1, y2)))
                            .adjusted(-slack, -slack, slack, slack));
        p.drawLine(x1, y1, x2, y2);
    };
    char label[32];

    int count = 100;
    // A last slot still at -1 means the ring has not gone round yet: after 30 samples historyNext
    // is 30 and only those 30 are drawn.
    if (history.historyPercent[SampleHistory::capacity - 1] == -1 && history.historyNext < 100) {
        count = history.historyNext;
    }
    int start = history.historyNext - count;
    if (start < 0) {
        start += SampleHistory::capacity;
    }
    for (int j = 1; j < count; ++j) {
        int index = start + j;
        // Lines belong to ring slots, not to columns, so they move left with their samples once
        // the chart is full. With start at 7 they stand at j = 3, 13, 23.
        if (index % 10 != 0) {
            continue;
        }
        const int x = chartPixel(j * pixelsPerSample);
        p.setPen(thinPen(gridPen));
        line(x, 1, x, h - 1, 1);
        index %= SampleHistory::capacity;
        const SystemTime& t = history.historyTime[index];
        std::snprintf(label, sizeof label, "%02d:%02d:%02d", t.hour, t.minute, t.second);
        text(p, time_, x + 1, h - 5, label, true, drawn);
    }

    const auto sampleY = [&](int index) {
        // The added 1.0 steps over the top border: at 2 pixels per percent, a charge of 75 % lies
        // at 25 * 2 + 1 = 51.
        return chartPixel((100 - history.historyPercent[index]) * pixelsPerPercent + 1.0);
    };
    const int y0 = sampleY(start);
    // Starts at the oldest shown charge and falls by what the rate takes in 100 samples: at 1 s a
    // sample, 0.01 % a second and 2 pixels per percent, that is 1 %, or 2 + 1 = 3 pixels.
    const auto reference = [&](const Pen& pen, float rate) {
        p.setPen(thinPen(pen));
        line(1, y0, w - 1,
             y0 + chartPixel(settings.record.sampleTimeSec * 100 * rate * pixelsPerPercent + 1.0),
             1);
    };
    reference(projectionPen, monitorState.ratePercentPerSec);
    const int row = monitorState.comparisonIndex;
    // An index outside the table gives a rate of 0, and then no comparison line is drawn.
    const float comparison = row >= 0 && row < ComparisonRateTable::rowCount
                                 ? ComparisonRateTable::rows[row].ratePercentPerSec
                                 : 0.0f;
    if (comparison > 0.0f) {
        reference(comparisonPen, comparison);
    }

    QPen curve(colour(historyPen.colour), historyPen.width);
    curve.setCapStyle(Qt::RoundCap);
    curve.setJoinStyle(Qt::RoundJoin);
    p.setPen(curve);
    // Up to 100 samples, and one extra point that repeats the first sample's height at x = 0 so
    // that the curve begins at the left edge.
    QPoint points[101];
    points[0] = QPoint(0, y0);
    for (int j = 0; j < count; ++j) {
        points[j + 1] = QPoint(chartPixel(j * pixelsPerSample + 1.0),
                               sampleY((start + j) % SampleHistory::capacity));
    }
    // One rectangle per segment keeps the reported area close to the curve; a single box around it
    // would take in much untouched chart. The margin must cover half the pen's width.
    for (int j = 0; j < count; ++j) {
        drawn.push_back(QRect(QPoint(std::min(points[j].x(), points[j + 1].x()),
                                     std::min(points[j].y(), points[j + 1].y())),
                              QPoint(std::max(points[j].x(), points[j + 1].x()),
                                     std::max(points[j].y(), points[j + 1].y())))
                            .adjusted(-3, -3, 3, 3));
    }
    p.drawPolyline(points, count + 1);

    if (const BatterySlotSet* set = monitorState.runSlotSet.get()) {
        std::uint32_t cap = 0;
        std::uint32_t full = 0;
        std::uint32_t startSum = 0;
        std::int32_t rate = 0;
        for (int s = 0; s < BatterySlotSet::slotCount; ++s) {
            if (set->infoValid[s]) {
                startSum += set->startCapacity[s];
                full += set->info[s].FullChargedCapacity;
                // The unknown values are markers, not amounts, and would spoil the sums.
                if (set->status[s].Rate != BATTERY_UNKNOWN_RATE) {
                    rate += set->status[s].Rate;
                }
            }
            if (set->statusValid[s] && set->status[s].Capacity != BATTERY_UNKNOWN_CAPACITY) {
                cap += set->status[s].Capacity;
            }
        }
        // The unsigned difference wraps and the cast restores its sign: 50000 - 52000 becomes
        // -2000, shown as a gain of 2000.
        const auto drop = static_cast<std::int32_t>(startSum - cap);
        char lines[3][100];
        std::snprintf(lines[0], sizeof lines[0], "Capacity %u / %u mWh", cap, full);
        std::snprintf(lines[1], sizeof lines[1], "%s %ld mWh",
                      drop < 0 ? "Capacity gain" : "Capacity drop",
                      drop < 0 ? -static_cast<long>(drop) : drop);
        std::snprintf(lines[2], sizeof lines[2], "%s %ld mW",
                      rate < 0 ? "Discharge rate" : "Charge rate",
                      rate < 0 ? -static_cast<long>(rate) : rate);
        const int lineHeight = summary_.metrics.height();
        // A line height of 20 puts the three lines at 10, 40 and 70.
        const int ys[3] = {10, lineHeight + 20, lineHeight + 20 + lineHeight + 10};
        for (int i = 0; i < 3; ++i) {
            const int lineWidth = texts_.advance(summary_.metrics, lines[i]);
            text(p, summary_, width - lineWidth - 5, ys[i], lines[i], false, drawn, lineWidth);
        }
    }
    texts_.paintEnded();
}

// The chart's rectangle, scale, brush and grid pen must be set before this; the background keeps
// what they were here, so a change to them needs a new KeptChart.
KeptChart::KeptChart(int width, int height) : background_(width, height, QImage::Format_RGB32) {
    QPainter p(&background_);
    p.setBackground(Qt::white);
    p.setBackgroundMode(Qt::OpaqueMode);
    chart_.drawBackground(p);
}

void KeptChart::paint() {
    // A deep copy, so painting the moving parts leaves the kept background as it was.
    image_ = background_.copy();
    QPainter p(&image_);
    p.setBackground(Qt::white);
    p.setBackgroundMode(Qt::OpaqueMode);
    // Cleared because drawChanging only appends; afterwards drawn_ holds this picture's rectangles
    // alone.
    drawn_.clear();
    chart_.drawChanging(p, image_.width(), drawn_);
}
