#include "app/StatusPanel.h"

// The status fields arrive with the main window; until then there is nothing to refresh.
void refreshStatusPanel(WindowHandle) {}
