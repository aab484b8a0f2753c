/*
 * Paints one row for each battery slot with a valid status straight onto a painter, and gives a
 * short list of numbers that tells whether the next picture would differ. Both functions read the
 * global run state, but drawing also updates the flashing flags through noteMiniBarFlashing, so it
 * is not a pure read.
 */
#include "DirectBars.h"

#include "mini/MiniBars.h"
#include "mini/MiniMonitorState.h"
#include "monitor/MonitorState.h"
#include "platform/qt/IconImages.h"

void drawDirectBars(QPainter& p, int width, int height) {
    static const char* const icons[] = {"SMALLSLOT1", "SMALLSLOT2", "SMALLSLOT3", "SMALLSLOT4"};
    p.fillRect(0, 0, width, height, Qt::white);
    if (!monitorState.runSlotSet) {
        return;
    }
    const BatterySlotSet& set = *monitorState.runSlotSet;
    const QColor fill = powerStatus.ACLineStatus == AC_LINE_ONLINE ? Qt::green : Qt::red;
    // Counts the rows drawn, not the slots: if only slots 0 and 2 are valid, slot 2 takes the
    // second row and the second icon.
    int k = 0;
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        if (!set.statusValid[slot]) {
            continue;
        }
        const QColor colour = miniBarTurnsBlack(slot) ? QColor(Qt::black) : fill;
        const int y = miniBarOrigin(k);
        p.drawImage(0, y - 4, smallIcon(icons[k]));
        p.fillRect(16, y - 1, 102, 12, Qt::black);  // the frame and its black inside
        const int length = miniFillPixels(set.percent[slot]);
        if (length > 0) {
            p.fillRect(miniFillLeft, y, length, 10, colour);
        }
        // Nine marks, 10 pixels apart, go on after the fill so that they stay visible across it.
        for (int x = 28; x <= 108; x += 10) {
            p.fillRect(x, y, 1, 11, Qt::black);
        }
        // Comes after the colour has been chosen, so this bar was drawn from the flags as they
        // stood before the call.
        noteMiniBarFlashing(slot, set.percent[slot]);
        ++k;
    }
}

std::vector<int> directBarsState() {
    std::vector<int> state{powerStatus.ACLineStatus == AC_LINE_ONLINE ? 1 : 0};
    if (monitorState.runSlotSet) {
        const BatterySlotSet& set = *monitorState.runSlotSet;
        for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
            if (set.statusValid[slot]) {
                state.insert(state.end(), {slot, miniFillPixels(set.percent[slot]),
                                           barFlashing[slot], barFlashPhase[slot]});
            }
        }
    }
    return state;
}
