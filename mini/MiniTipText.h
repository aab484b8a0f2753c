#pragma once

// Builds into miniTipText the tooltip of the bar of slot (0 to 3) from the run's set: the
// charge, the remaining time (on battery), the voltage and the rate, and the way back to
// the main window. An empty text without a run or for a slot number out of range.
void buildMiniTipText(int slot);
