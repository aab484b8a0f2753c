#include "app/ChargeChart.h"

// The chart arrives with the main window; until then there is nothing to draw.
void paintChart(WindowHandle) {}
