#include "mini/MiniMonitor.h"

// The mini monitor arrives later; until then there is nothing to repaint.
void repaintMiniMonitor(WindowHandle) {}
