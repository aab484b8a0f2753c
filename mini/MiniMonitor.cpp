#include "mini/MiniMonitor.h"

// The mini monitor arrives later; until then there is nothing to open or repaint.
void openMiniMonitor(WindowHandle) {}
void repaintMiniMonitor(WindowHandle) {}
