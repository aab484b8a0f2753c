#pragma once

#include <cstdint>

#include "battery/BatterySlotSet.h"
#include "platform/WindowHandle.h"
#include "platform/WindowSystem.h"

// The mini monitor's state, one for the process (there is never more than one mini
// window). The blink flags keep their values when the window is closed and reopened.
extern WindowHandle miniWindow;                                // the open mini window, or noWindow
extern std::uint8_t barFlashing[BatterySlotSet::slotCount];    // 1: below the threshold last paint
extern std::uint8_t barFlashPhase[BatterySlotSet::slotCount];  // the blink's half shown last
extern std::uint8_t dragActive;  // 1 from a left button press on the window to its release
extern Point dragOffset;         // the press's screen point less the window's top-left corner

// The tooltip text built last; it stays valid after the request that asked for it.
inline constexpr int miniTipTextBytes = 256;
extern char miniTipText[miniTipTextBytes];
