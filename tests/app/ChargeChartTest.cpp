/*
 * Checks how the charge chart is painted, without a screen: a test fills the shared monitorState
 * and the chart's global geometry, calls paintChart, and reads the canvas calls recorded in
 * windows.drawn. The helpers pick those calls out by pen, font or direction, in the order they
 * were drawn. State outlives a table row, so the tables that change it call reset and then
 * setUpChart before they add samples or begin a run. The last test leaves painting aside and
 * checks the conversion of numbers to pixels.
 */
#include "app/ChargeChart.h"

#include <cmath>
#include <cstring>

#include "app/DrawingObjects.h"
#include "app/MainWindow.h"
#include "resources/MainWindowIds.h"
#include "support/EngineTest.h"

namespace {

using Call = RecordingCanvas::Call;

// A chart of 402 x 302 pixels: 3 pixels a percent, 4 a sample interval.
class ChargeChartTest : public EngineTest {
  protected:
    ChargeChartTest() { displayUnderTest = windowLayerDisplayHooks(); }

    void SetUp() override {
        EngineTest::SetUp();
        setUpChart();
    }

    // Sets the geometry by hand. A border of one pixel on each side leaves 400 x 300: 400 / 100
    // samples = 4 and 300 / 100 percent = 3.
    void setUpChart() {
        createDrawingObjects(96);
        chartRect = Rect{0, 0, 402, 302};
        pixelsPerPercent = 3.0f;
        pixelsPerSample = 4.0f;
        windows.rects[{window, ID_CHART}] = Rect{182, 10, 584, 312};
    }

    // Appends n samples at historyNext, wrapping at the ring's capacity. Minute and second spell
    // the entry's index, so a label tells which entry it came from: entry 10 reads 18:00:10, entry
    // 999 reads 18:16:39.
    void addSamples(int n, int percent = 50) {
        SampleHistory& h = monitorState.history;
        for (int i = 0; i < n; ++i) {
            h.historyPercent[h.historyNext] = percent;
            h.historyTime[h.historyNext] = SystemTime{2004, 3, 4, 18, 18, 0, 0, 0};
            h.historyTime[h.historyNext].second = static_cast<std::uint16_t>(h.historyNext % 60);
            h.historyTime[h.historyNext].minute = static_cast<std::uint16_t>(h.historyNext / 60);
            h.historyNext = (h.historyNext + 1) % SampleHistory::capacity;
        }
    }

    std::vector<Call> drawnWith(const Pen& pen, const char* op = "line") {
        std::vector<Call> found;
        for (const Call& call : windows.drawn) {
            if (call.op == op && call.pen == pen) {
                found.push_back(call);
            }
        }
        return found;
    }

    std::vector<Call> texts(const Font& font) {
        std::vector<Call> found;
        for (const Call& call : windows.drawn) {
            if (call.op == "text" && call.font == font) {
                found.push_back(call);
            }
        }
        return found;
    }

    // Grid lines and time lines share gridPen, so direction tells them apart: level ones here,
    // upright ones in timeLines.
    std::vector<Call> gridLines() {
        std::vector<Call> lines;
        for (const Call& call : drawnWith(gridPen)) {
            if (call.y0 == call.y1) {
                lines.push_back(call);
            }
        }
        return lines;
    }

    std::vector<Call> timeLines() {
        std::vector<Call> lines;
        for (const Call& call : drawnWith(gridPen)) {
            if (call.x0 == call.x1) {
                lines.push_back(call);
            }
        }
        return lines;
    }
};

TEST_F(ChargeChartTest, FieldGridAndLabels) {
    paintChart(window);
    ASSERT_FALSE(windows.drawn.empty());
    const Call& field = windows.drawn.front();
    EXPECT_EQ(field.op, "rectangle");
    EXPECT_EQ((std::vector<int>{field.x0, field.y0, field.x1, field.y1}),
              (std::vector<int>{0, 0, 402, 302}));
    EXPECT_EQ(field.brush, chartBrush);
    EXPECT_EQ(field.pen, (Pen{PenStyle::Solid, 1, {0, 0, 0}})) << "the default pen";

    const std::vector<Call> grid = gridLines();
    ASSERT_EQ(grid.size(), 9u);
    const std::vector<Call> labels = texts(gridLabelFont);
    ASSERT_EQ(labels.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        // Ten percent are 30 pixels: i = 0 gives y 30 with the label 90%, i = 8 gives y 270 with
        // 10%.
        const int y = (i + 1) * 30;
        EXPECT_EQ((std::vector<int>{grid[i].x0, grid[i].y0, grid[i].x1, grid[i].y1}),
                  (std::vector<int>{1, y, 401, y}));
        EXPECT_EQ(labels[i].text, std::to_string(90 - 10 * i) + "%");
        EXPECT_EQ(labels[i].x0, 5);
        EXPECT_EQ(labels[i].y0, y + 1);
        EXPECT_EQ(labels[i].mode, BackgroundMode::Opaque) << "white boxes behind the labels";
    }
}

TEST_F(ChargeChartTest, DrawsIntoTheChartControlOfTheWindowItIsGiven) {
    const WindowHandle other = 0x1234;
    windows.rects[{other, ID_CHART}] = Rect{182, 10, 584, 312};
    paintChart(other);
    EXPECT_EQ(windows.drawnInto, (ControlKey{other, ID_CHART}));
    paintChart(window);
    EXPECT_EQ(windows.drawnInto, (ControlKey{window, ID_CHART}));
}

TEST_F(ChargeChartTest, NoSamplesDrawsNoCurveAndReferenceLinesBelowTheField) {
    paintChart(window);
    EXPECT_TRUE(drawnWith(historyPen).empty());
    EXPECT_TRUE(timeLines().empty());
    const std::vector<Call> projection = drawnWith(projectionPen);
    ASSERT_EQ(projection.size(), 1u);
    // Percent p stands at y = 1 + (100 - p) x 3. The empty anchor lies 101 percent below the top,
    // 1 + 101 x 3 = 304, past the field's bottom at 302; a zero rate still drops the line by one
    // pixel.
    EXPECT_EQ(projection[0].y0, 304) << "the empty anchor stands at 101 percent";
    EXPECT_EQ(projection[0].y1, 305);
    EXPECT_TRUE(drawnWith(comparisonPen).empty()) << "row None";
}

TEST_F(ChargeChartTest, CurveGrowsWithTheSamples) {
    struct Case {
        int samples;
        std::size_t segments;
        int lastX;
        std::vector<int> timeLineXs;
    };
    // Sample i of the visible part ends at x = 1 + 4i, so 25 samples end at 1 + 4 x 24 = 97. At
    // most 100 are drawn: of 150, indexes 50 to 149 remain. Time lines stand at multiples of ten,
    // but not at the left edge, hence 60 to 140 at x 40 to 360.
    const Case cases[] = {
        {1, 1, 1, {}},
        {25, 25, 97, {40, 80}},
        {99, 99, 393, {40, 80, 120, 160, 200, 240, 280, 320, 360}},
        {150, 100, 397, {40, 80, 120, 160, 200, 240, 280, 320, 360}},
    };
    for (const Case& c : cases) {
        reset();
        setUpChart();
        addSamples(c.samples);
        paintChart(window);
        const std::vector<Call> curve = drawnWith(historyPen);
        ASSERT_EQ(curve.size(), c.segments) << c.samples;
        EXPECT_EQ(curve.front().x0, 0);
        EXPECT_EQ(curve.front().y0, 151);
        EXPECT_EQ(curve.front().x1, 1);
        EXPECT_EQ(curve.back().x1, c.lastX);
        std::vector<int> xs;
        for (const Call& line : timeLines()) {
            xs.push_back(line.x0);
            EXPECT_EQ(line.y0, 1);
            EXPECT_EQ(line.y1, 301);
        }
        EXPECT_EQ(xs, c.timeLineXs) << c.samples;
    }
}

TEST_F(ChargeChartTest, TimeLabelsReadUpwardsBesideTheirLines) {
    addSamples(25);
    paintChart(window);
    const std::vector<Call> labels = texts(timeLabelFont);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "18:00:10") << "the time of sample 10";
    EXPECT_EQ(labels[0].x0, 41);
    EXPECT_EQ(labels[0].y0, 297);
    EXPECT_EQ(labels[0].font.escapement, 900);
}

// The visible part spans running indexes 905 to 1004 and wraps past entry 999. Index 910 is at
// position 5, so its line is at x 20; index 1000 is at position 95 and takes its time from entry
// 0, which the 1001st sample has rewritten.
TEST_F(ChargeChartTest, AfterTheThousandthSampleLabelsComeFromTheRingStart) {
    addSamples(1005);  // historyNext 5, entry 999 filled
    paintChart(window);
    EXPECT_EQ(drawnWith(historyPen).size(), 100u);
    const std::vector<Call> labels = texts(timeLabelFont);
    ASSERT_EQ(labels.size(), 10u) << "indexes 910 to 1000";
    EXPECT_EQ(labels.front().x0, 5 * 4 + 1);
    EXPECT_EQ(labels.back().text, "18:00:00") << "index 1000 is entry 0";
    EXPECT_EQ(labels.back().x0, 95 * 4 + 1);
}

TEST_F(ChargeChartTest, ReferenceLines) {
    struct Case {
        const char* situation;
        float rate;
        int comparisonRow;
        int projectionDrop;
        int comparisonDrop;  // -1: no comparison line
    };
    // The lines start at 80 percent, y = 1 + 20 x 3 = 61. The drop is rate x 10 s x 100 samples x
    // 3 pixels, plus 1, cut to whole pixels: 0.01 gives 30 + 1 = 31, -0.01 gives -30 + 1 = -29,
    // the 2 h row 41.7 + 1 = 42.
    const Case cases[] = {
        {"none", 0.0f, 0, 1, -1},
        {"two_hours", 0.0f, 4, 1, 42},  // 13.9 percent across the width at 10 s
        {"discharging", 0.01f, 0, 31, -1},
        {"charging_rises", -0.01f, 0, -29, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        reset();
        setUpChart();
        addSamples(10, 80);
        monitorState.ratePercentPerSec = c.rate;
        monitorState.comparisonIndex = c.comparisonRow;
        paintChart(window);
        const std::vector<Call> projection = drawnWith(projectionPen);
        ASSERT_EQ(projection.size(), 1u);
        EXPECT_EQ((std::vector<int>{projection[0].x0, projection[0].y0, projection[0].x1}),
                  (std::vector<int>{1, 61, 401}));
        EXPECT_EQ(projection[0].y1 - projection[0].y0, c.projectionDrop);
        const std::vector<Call> comparison = drawnWith(comparisonPen);
        if (c.comparisonDrop < 0) {
            EXPECT_TRUE(comparison.empty());
        } else {
            ASSERT_EQ(comparison.size(), 1u);
            EXPECT_EQ(comparison[0].y1 - comparison[0].y0, c.comparisonDrop);
        }
    }
}

// Converting NaN to an integer is undefined in C++, so it has to be caught before that. The drop
// then counts as 0 and the line stays level, without even the one pixel of a zero rate.
TEST_F(ChargeChartTest, CorruptSampleTimeDrawsADefinedLine) {
    addSamples(3);
    settings.record.sampleTimeSec = std::nanf("");
    monitorState.ratePercentPerSec = 0.01f;
    paintChart(window);
    const std::vector<Call> projection = drawnWith(projectionPen);
    ASSERT_EQ(projection.size(), 1u);
    EXPECT_EQ(projection[0].y1, projection[0].y0);
}

// Capacity and rate go into the status, full into the information; a negative rate means
// discharging. The other information fields stay zero.
FakeBatteryDriver::Interface packWith(std::uint32_t capabilities, std::uint32_t capacity,
                                      std::uint32_t full, std::int32_t rate) {
    FakeBatteryDriver::Interface battery;
    BatteryInformation info{};
    info.Capabilities = capabilities;
    info.FullChargedCapacity = full;
    battery.setInformation(info);
    battery.status = BatteryStatus{0, capacity, 11000, rate};
    return battery;
}

TEST_F(ChargeChartTest, CapacitySummary) {
    struct Case {
        const char* situation;
        std::vector<FakeBatteryDriver::Interface> packs;
        std::vector<std::uint32_t> startCapacities;
        std::vector<std::string> lines;
    };
    const std::uint32_t system = BATTERY_SYSTEM_BATTERY;
    // Slots are summed: 25000 + 16500 = 41500, and 26000 + 17000 - 41500 = 1500 lost. An unknown
    // capacity or rate counts as 0 while the full capacity still counts, so the last case shows
    // 5000 + 1200 - 1000 = 5200 as a drop. A change of 0 reads as a drop, a rate of 0 as a charge,
    // and relative values carry no unit.
    const Case cases[] = {
        {"no_valid_slot",
         {},
         {},
         {"Capacity 0 / 0 mWh", "Capacity drop 0 mWh", "Charge rate 0 mW"}},
        {"two_packs_discharging",
         {packWith(system, 25000, 50000, -10000), packWith(system, 16500, 22000, -5500)},
         {26000, 17000},
         {"Capacity 41500 / 72000 mWh", "Capacity drop 1500 mWh", "Discharge rate 15500 mW"}},
        {"charging_gains",
         {packWith(system, 30000, 40000, 8000)},
         {29000},
         {"Capacity 30000 / 40000 mWh", "Capacity gain 1000 mWh", "Charge rate 8000 mW"}},
        {"relative_units",
         {packWith(system | BATTERY_CAPACITY_RELATIVE, 64, 100, -20)},
         {70},
         {"Capacity 64 / 100", "Capacity drop 6", "Discharge rate 20"}},
        {"unknown_rate_and_capacity",
         {packWith(system, BATTERY_UNKNOWN_CAPACITY, 50000, BATTERY_UNKNOWN_RATE),
          packWith(system, 1000, 2000, -300)},
         {5000, 1200},
         {"Capacity 1000 / 52000 mWh", "Capacity drop 5200 mWh", "Discharge rate 300 mW"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        reset();
        setUpChart();
        driver.interfaces = c.packs;
        // Has to come before the loop below: the start capacities belong to the slot set of the
        // run. Overwriting them there gives a drop or gain without any change in the battery.
        beginRun(100, 0);
        for (std::size_t i = 0; i < c.startCapacities.size(); ++i) {
            monitorState.runSlotSet->startCapacity[i] = c.startCapacities[i];
        }
        paintChart(window);
        const std::vector<Call> lines = texts(summaryFont);
        ASSERT_EQ(lines.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lines[i].text, c.lines[i]);
            // The recorded text width is 7 pixels a character: 18 characters give 402 - 126 - 5 =
            // 271.
            EXPECT_EQ(lines[i].x0, 402 - 7 * static_cast<int>(c.lines[i].size()) - 5)
                << "right-aligned 5 pixels from the edge";
            EXPECT_EQ(lines[i].mode, BackgroundMode::Transparent);
        }
        EXPECT_EQ((std::vector<int>{lines[0].y0, lines[1].y0, lines[2].y0}),
                  (std::vector<int>{10, 36, 62}));
    }
}

// History alone brings no summary; its figures come from the run's slot set, and no run was begun.
TEST_F(ChargeChartTest, NoSummaryOutsideARun) {
    addSamples(5);
    paintChart(window);
    EXPECT_TRUE(texts(summaryFont).empty());
}

// Fractions are cut toward zero, NaN becomes 0, and huge values stop at 2^24 = 16777216 in either
// direction, which leaves room in an int for adding a chart coordinate.
TEST_F(ChargeChartTest, PixelsOfAnyValueAreDefined) {
    const std::pair<double, int> cases[] = {
        {12.9, 12},        {-12.9, -12},     {0.0, 0},
        {std::nan(""), 0}, {1e300, 1 << 24}, {-1e300, -(1 << 24)},
    };
    for (const auto& [value, pixel] : cases) {
        EXPECT_EQ(chartPixel(value), pixel) << value;
    }
}

}  // namespace
