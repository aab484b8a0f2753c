/*
 * Starts with no mini window, no bar flashing, no drag and an empty tooltip.
 */
#include "mini/MiniMonitorState.h"

WindowHandle miniWindow = noWindow;
std::uint8_t barFlashing[BatterySlotSet::slotCount] = {};
std::uint8_t barFlashPhase[BatterySlotSet::slotCount] = {};
std::uint8_t dragActive = 0;
Point dragOffset{0, 0};
char miniTipText[miniTipTextBytes] = {};
