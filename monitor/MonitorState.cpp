/*
 * Holds the engine's shared state and resets its samples and estimates. Clear leaves the run
 * state, the slot set and the start clock alone.
 */
#include "monitor/MonitorState.h"

#include <cstring>

#include "monitor/DisplayHooks.h"
#include "platform/Clock.h"
#include "platform/Ports.h"
#include "platform/WindowSystem.h"

MonitorState monitorState{};
WindowHandle mainWindow = noWindow;
SystemPowerStatus powerStatus{};

std::uint32_t runElapsedMs() {
    // Unsigned subtraction survives the clock's wrap: from 0x7FFFFFF0 to 0x80000010 gives 32 ms.
    return static_cast<std::uint32_t>(ports.clock->runClockMs()) -
           static_cast<std::uint32_t>(monitorState.startClock);
}

void Clear(WindowHandle window) {
    SampleHistory& history = monitorState.history;
    for (std::int32_t& percent : history.historyPercent) {
        // Marks an empty entry, since 0 is a possible charge.
        percent = -1;
    }
    history.historyNext = 0;
    monitorState.sampleCount = 0;
    monitorState.ratePercentPerSec = 0.0f;
    std::strcpy(monitorState.runTimeText, "N/A");
    // 255 and 0xFFFFFFFF are the Windows values for unknown.
    powerStatus.ACLineStatus = 255;
    powerStatus.BatteryFlag = 255;
    powerStatus.BatteryLifePercent = 255;
    powerStatus.Reserved1 = 255;
    powerStatus.BatteryLifeTime = 0xFFFFFFFF;
    powerStatus.BatteryFullLifeTime = 0xFFFFFFFF;
    // Comes after the resets, so the panel shows the blanked values.
    displayHooks.refreshStatusPanel(window);
    ports.windowSystem->invalidate(window, true);
}
