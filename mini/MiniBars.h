#pragma once

#include <cstdint>

// The mini monitor's geometry, in pixels of its client area (the whole window).
inline constexpr int miniWidth = 119;
inline constexpr int miniRowHeight = 18;  // the window is this times the battery count high
inline constexpr int miniFillLeft = 17;   // the charge fill's left edge: 1 pixel a percent
inline constexpr std::int32_t miniTimerMs = 500;

// Row origin y of the k-th bar drawn (k from 0): its fill spans y to y + 9.
constexpr int miniBarOrigin(int k) {
    return miniRowHeight * k + 5;
}

// Top of the k-th tooltip tool added: the first starts at row 1, the others at their bar.
constexpr int miniToolTop(int k) {
    return k == 0 ? 1 : miniBarOrigin(k);
}

// A slot's percent as the mini monitor shows it: truncated toward zero; a value that is
// not a number is 0, and one beyond the int range is held at its edge.
int miniWholePercent(float percent);

// Width of a bar's charge fill in pixels: the whole percent, at least 0 and at most the
// room left of the window's right edge (a charge above 100 % fills past the frame).
int miniFillPixels(float percent);

// Whether the bar of slot shows black in this paint instead of its fill's colour, moving a
// flashing bar's phase on: a flashing bar alternates, its colour first.
bool miniBarTurnsBlack(int slot);

// Notes whether the bar of slot, at percent, flashes from the next paint on: below the
// flash threshold of the settings.
void noteMiniBarFlashing(int slot, float percent);

// Re-queries the run's batteries and draws every bar into miniWindow: one picture of the
// whole window, shown in one step. Advances each blinking bar's phase.
void paintMiniBars();
