/*
 * Paints the mini window's bars, one per battery slot with a valid status. Each paint re-queries
 * the run's set, then draws the slots from the top, turning each charge into a pixel width. The
 * flags barFlashing and barFlashPhase carry the blink from one paint to the next, so a bar's blink
 * advances only when it is painted.
 */
#include "mini/MiniBars.h"

#include <climits>
#include <memory>

#include "mini/MiniMonitorState.h"
#include "monitor/MonitorState.h"
#include "platform/Canvas.h"
#include "platform/Ports.h"
#include "platform/WindowSystem.h"
#include "storage/Settings.h"

namespace {

constexpr Rgb green{0, 255, 0};
constexpr Rgb red{255, 0, 0};
constexpr Rgb black{0, 0, 0};

constexpr int frameLeft = 16;
constexpr int frameRight = 118;  // excluded
constexpr int firstTick = 28;
constexpr int lastTick = 108;

// The icons number the bars from the top; they do not name the slot.
constexpr const char* barIcons[BatterySlotSet::slotCount] = {"SMALLSLOT1", "SMALLSLOT2",
                                                             "SMALLSLOT3", "SMALLSLOT4"};

}  // namespace

int miniWholePercent(float percent) {
    // Only a NaN differs from itself; casting one to int would be undefined.
    if (!(percent == percent)) {
        return 0;
    }
    // The bound is 2^31 because a float cannot hold INT_MAX exactly; from there up the cast would
    // overflow.
    if (percent >= 2147483648.0f) {
        return INT_MAX;
    }
    if (percent <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(percent);
}

int miniFillPixels(float percent) {
    const int whole = miniWholePercent(percent);
    if (whole <= 0) {
        return 0;
    }
    // The room is 119 - 17 = 102 pixels, so 85.9 gives 85 and 130 gives 102.
    return whole < miniWidth - miniFillLeft ? whole : miniWidth - miniFillLeft;
}

bool miniBarTurnsBlack(int slot) {
    if (barFlashing[slot] != 1) {
        return false;
    }
    // Each call flips the phase, so call it once per bar and paint.
    if (barFlashPhase[slot] == 1) {
        barFlashPhase[slot] = 0;
        return true;
    }
    barFlashPhase[slot] = 1;
    return false;
}

void noteMiniBarFlashing(int slot, float percent) {
    // A charge equal to the threshold does not flash, nor does a NaN, which compares false.
    barFlashing[slot] = percent < static_cast<float>(settings.record.flashThresholdPercent) ? 1 : 0;
}

void paintMiniBars() {
    if (!monitorState.runSlotSet) {
        return;  // the window lives only during a run; nothing to show without one
    }
    std::unique_ptr<Canvas> canvas = ports.windowSystem->paintWindow(miniWindow);
    if (!canvas) {
        return;
    }
    BatterySlotSet& set = *monitorState.runSlotSet;
    set.query();
    const Rgb fill = powerStatus.ACLineStatus == AC_LINE_ONLINE ? green : red;
    const Rect client = ports.windowSystem->clientRect(miniWindow);
    canvas->fillRect(0, 0, client.right, client.bottom, ports.windowSystem->windowColour());
    canvas->selectBrush(Brush{black});  // fills the frames
    // k counts the bars drawn, slot the batteries: with only slots 0 and 2 valid, the rows start
    // at y 5 and 23. Blink flags go by slot, so they stay with their battery when rows move.
    int k = 0;
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        if (!set.statusValid[slot]) {
            continue;
        }
        const Rgb colour = miniBarTurnsBlack(slot) ? black : fill;
        const int y = miniBarOrigin(k);
        canvas->drawIcon(0, y - 4, barIcons[k]);
        canvas->rectangle(frameLeft, y - 1, frameRight, y + 11);
        const int p = miniFillPixels(set.percent[slot]);
        if (p > 0) {
            canvas->fillRect(miniFillLeft, y, miniFillLeft + p, y + 10, colour);
        }
        // Drawn after the fill, which would otherwise cover the ticks.
        for (int x = firstTick; x <= lastTick; x += 10) {
            canvas->moveTo(x, y);
            canvas->lineTo(x, y + 11);  // rows y to y + 10
        }
        // Takes effect from the next paint on.
        noteMiniBarFlashing(slot, set.percent[slot]);
        ++k;
    }
}
