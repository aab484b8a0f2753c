#pragma once

// The program's presence in the desktop panel: the status icon with its menu, and the
// power supply events that refresh it at once. Nothing of it exists without a status icon
// port (ports.statusIcon).

// Whether the arguments hold "--in-panel": start with the icon alone, no window shown
// until the icon is clicked (where the desktop has a status area).
bool inPanelSwitchGiven(int argc, const char* const* argv);

// Reads the panel's preferences, builds the menu, shows the icon, fills the engine's
// reading hook and watches the power supplies. Called once the main window exists.
void setUpPanel();

// Whether the desktop has a status area for the icon now, so that the icon can bring the
// windows back.
bool panelIconShown();

// Whether the main window's close box only hides it: the user chose so and the icon can
// bring it back.
bool panelHidesClosedWindow();

// A change of a power supply: a fresh reading for the icon (and the history).
void powerSupplyChanged();
