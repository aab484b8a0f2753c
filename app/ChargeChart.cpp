/*
 * Paints the chart back to front on one canvas: field and percent grid, time lines, projection and
 * comparison lines, the sample curve, and the summary text last, so that later layers lie on top.
 * paintChart chooses the stretch of the ring in monitorState.history to show and scales it with
 * chartRect, pixelsPerPercent and pixelsPerSample, which must be current before a paint.
 * Floating-point positions pass through chartPixel before they become integers. The summary that
 * drawSummary paints is also returned as text, and becomes part of the control's description.
 */
#include "app/ChargeChart.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/ComparisonRateTable.h"
#include "app/DrawingObjects.h"
#include "app/MainWindow.h"
#include "monitor/MonitorState.h"
#include "platform/Ports.h"
#include "platform/WindowSystem.h"
#include "resources/MainWindowIds.h"
#include "storage/Settings.h"

namespace {

// 16,777,216 is far beyond a screen yet small enough that adding two such coordinates, as
// drawReferenceLine does, cannot overflow an int.
constexpr double farOutside = 1 << 24;
constexpr int shownSamples = 100;  // the chart always spans 100 sample intervals

// Sums of the summary, signed 32-bit and wrapping as the records' unsigned values add up.
void add(std::int32_t& sum, std::uint32_t value) {
    // The addition is done unsigned because signed overflow is undefined. A negative rate passed
    // as unsigned still adds correctly: 500 plus the bits of -200 gives 300.
    sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) + value);
}

// The magnitude of a signed sum as the summary prints it (no overflow for INT32_MIN).
long magnitude(std::int32_t value) {
    return value < 0 ? -static_cast<long>(value) : value;
}

void drawReferenceLine(Canvas& canvas, const Pen& pen, int y0, float rate, int w) {
    // The pen stays selected on return; paintChart puts the earlier one back after the last
    // reference line.
    canvas.selectPen(pen);
    canvas.moveTo(1, y0);
    // The right edge lies 100 sample intervals ahead, so the line falls by the percentage lost in
    // that time. With 10-second samples and 0.01 % per second that is 10 %, or 21 pixels at 2
    // pixels per percent, the added 1 included. A positive rate slopes down because y grows
    // downwards.
    canvas.lineTo(
        w - 1,
        y0 + chartPixel(settings.record.sampleTimeSec * 100 * rate * pixelsPerPercent + 1.0));
}

// The yellow field and the dotted percent grid with its labels.
void drawBackground(Canvas& c, int w) {
    const Brush previousBrush = c.selectBrush(chartBrush);
    c.rectangle(chartRect.left, chartRect.top, w, chartRect.bottom);
    c.selectBrush(previousBrush);
    c.setTextColour({0, 0, 0});
    c.setBackgroundMode(BackgroundMode::Opaque);
    char label[32];
    const Pen previousPen = c.selectPen(gridPen);
    const Font previousFont = c.selectFont(gridLabelFont);
    // k counts down from the top edge, so the line at k = 10 is the 90 % line.
    for (int k = 10; k <= 90; k += 10) {
        const int y = chartPixel(k * pixelsPerPercent);
        c.moveTo(1, y);
        c.lineTo(w - 1, y);
        std::snprintf(label, sizeof label, "%d%%", 100 - k);
        c.textOut(5, y + 1, label);
    }
    c.selectPen(previousPen);
    c.selectFont(previousFont);
}

// Draws the three summary lines; returns them, one to a line, for screen readers.
std::string drawSummary(Canvas& canvas, WindowHandle window, const BatterySlotSet& set) {
    const Rect client = ports.windowSystem->controlRect(window, ID_CHART);
    const int width = client.right - client.left;
    std::int32_t capSum = 0;
    std::int32_t fullSum = 0;
    std::int32_t startSum = 0;
    std::int32_t rateSum = 0;
    bool absoluteUnits = true;
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        if (set.infoValid[slot]) {
            add(startSum, set.startCapacity[slot]);
            add(fullSum, set.info[slot].FullChargedCapacity);
            // This needs no check of statusValid: a failed status query leaves the record zeroed,
            // so its rate adds 0. An unknown rate is a marker, not a number, and must stay out of
            // the sum.
            if (set.status[slot].Rate != BATTERY_UNKNOWN_RATE) {
                add(rateSum, static_cast<std::uint32_t>(set.status[slot].Rate));
            }
            // One battery that reports relative units is enough to drop the unit from all three
            // lines, since the sums are then no longer pure mWh or mW.
            if (set.info[slot].Capabilities & BATTERY_CAPACITY_RELATIVE) {
                absoluteUnits = false;
            }
        }
        if (set.statusValid[slot] && set.status[slot].Capacity != BATTERY_UNKNOWN_CAPACITY) {
            add(capSum, set.status[slot].Capacity);
        }
    }
    const Font previousFont = canvas.selectFont(summaryFont);
    canvas.setBackgroundMode(BackgroundMode::Transparent);
    char line[100];

    std::snprintf(line, sizeof line, "Capacity %u / %u%s", static_cast<std::uint32_t>(capSum),
                  static_cast<std::uint32_t>(fullSum), absoluteUnits ? " mWh" : "");
    const TextExtent first = canvas.textExtent(line);
    canvas.textOut(width - first.cx - 5, 10, line);
    std::string lines = std::string(line) + "\n";

    // A negative difference means the batteries hold more than at the run's start: 48000 at the
    // start and 50000 now gives -2000, printed as a gain of 2000.
    const auto drop = static_cast<std::int32_t>(static_cast<std::uint32_t>(startSum) -
                                                static_cast<std::uint32_t>(capSum));
    std::snprintf(line, sizeof line, "%s %ld%s", drop < 0 ? "Capacity gain" : "Capacity drop",
                  magnitude(drop), absoluteUnits ? " mWh" : "");
    const TextExtent second = canvas.textExtent(line);
    canvas.textOut(width - second.cx - 5, first.cy + 20, line);
    lines += std::string(line) + "\n";

    std::snprintf(line, sizeof line, "%s %ld%s", rateSum < 0 ? "Discharge rate" : "Charge rate",
                  magnitude(rateSum), absoluteUnits ? " mW" : "");
    const TextExtent third = canvas.textExtent(line);
    canvas.textOut(width - third.cx - 5, first.cy + 20 + second.cy + 10, line);
    lines += std::string(line) + "\n";

    canvas.setBackgroundMode(BackgroundMode::Opaque);
    canvas.selectFont(previousFont);
    return lines;
}

}  // namespace

int chartPixel(double value) {
    // The negated test also catches NaN, for which every ordered comparison is false; NaN then
    // becomes 0. Converting NaN or an out-of-range double straight to int would be undefined.
    if (!(value > -farOutside)) {
        return value != value ? 0 : static_cast<int>(-farOutside);
    }
    return value < farOutside ? static_cast<int>(value) : static_cast<int>(farOutside);
}

void paintChart(WindowHandle window) {
    std::unique_ptr<Canvas> canvas = ports.windowSystem->paintControl(window, ID_CHART);
    if (!canvas) {
        return;
    }
    Canvas& c = *canvas;
    const int w = chartRect.right;
    const int h = chartRect.bottom;
    const SampleHistory& history = monitorState.history;

    drawBackground(c, w);
    c.setTextColour({0, 0, 0});
    c.setBackgroundMode(BackgroundMode::Opaque);

    int count = shownSamples;
    // An entry of -1 in the last ring place is taken to mean that the ring has not filled yet, so
    // only the first historyNext entries count. With historyNext at 30, that gives 30 samples from
    // entry 0; in a full ring it gives 100 samples, starting 70 entries before the ring's end.
    if (history.historyPercent[SampleHistory::capacity - 1] == -1 &&
        history.historyNext < shownSamples) {
        count = history.historyNext;
    }
    int start = history.historyNext - count;
    if (start < 0) {
        start += SampleHistory::capacity;
    }

    char label[32];
    const Pen previousPen = c.selectPen(gridPen);
    const Font previousFont = c.selectFont(timeLabelFont);
    for (int j = 1; j < count; ++j) {
        int index = start + j;
        // Lines are chosen by ring index, not by j, so that a line keeps to its sample as the
        // curve moves left. With start at 37 they fall at j = 3, 13, 23 and so on.
        if (index % 10 != 0) {
            continue;
        }
        const int x = chartPixel(j * pixelsPerSample);
        c.moveTo(x, 1);
        c.lineTo(x, h - 1);
        if (index >= SampleHistory::capacity) {
            index -= SampleHistory::capacity;
        }
        const SystemTime& time = history.historyTime[index];
        std::snprintf(label, sizeof label, "%02d:%02d:%02d", time.hour, time.minute, time.second);
        c.textOut(x + 1, h - 5, label);
    }
    c.selectPen(previousPen);
    c.selectFont(previousFont);

    // The height of ring entry index on the chart; the reference lines start at the oldest
    // shown sample's.
    const auto sampleY = [&](int index) {
        // In a chart 202 pixels high one percent takes 2 pixels, so a charge of 75 % lies at y =
        // 51.
        return chartPixel((100 - history.historyPercent[index]) * pixelsPerPercent + 1.0);
    };
    const int y0 = sampleY(start);
    drawReferenceLine(c, projectionPen, y0, monitorState.ratePercentPerSec, w);
    const int row = monitorState.comparisonIndex;
    // An index outside the table counts as rate 0, which draws no line.
    const float comparison = row >= 0 && row < ComparisonRateTable::rowCount
                                 ? ComparisonRateTable::rows[row].ratePercentPerSec
                                 : 0.0f;
    if (comparison > 0.0f) {
        drawReferenceLine(c, comparisonPen, y0, comparison, w);
    }
    c.selectPen(previousPen);

    c.selectPen(historyPen);
    c.moveTo(0, y0);
    // count is at most shownSamples, so the fixed array holds every point.
    Point curve[shownSamples];
    for (int j = 0; j < count; ++j) {
        const int index = (start + j) % SampleHistory::capacity;
        curve[j] = Point{chartPixel(j * pixelsPerSample + 1.0), sampleY(index)};
    }
    c.polylineTo(std::span<const Point>(curve, static_cast<std::size_t>(count)));

    std::string description;
    if (monitorState.runSlotSet) {
        description = drawSummary(c, window, *monitorState.runSlotSet);
    }
    c.selectPen(previousPen);

    // A screen reader reads the chart as its summary and the last sample's charge.
    if (count > 0) {
        // The newest sample is the entry just before historyNext, wrapped to the ring's end when
        // historyNext is 0.
        const int last = (start + count - 1) % SampleHistory::capacity;
        std::snprintf(label, sizeof label, "Last charge %d%%", history.historyPercent[last]);
        description += label;
    }
    ports.windowSystem->describeControl(window, ID_CHART, "Charge chart", description.c_str());
}
