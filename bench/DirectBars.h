#pragma once

#include <QImage>
#include <QPainter>
#include <vector>

// The mini monitor's picture drawn straight with QPainter, from the same state as the
// program's bars (the run's slot set as last queried, the power status, the settings): the
// floor of the mini monitor's window benchmark. Draws on a surface of the mini window's
// size; flashing bars alternate as the program's do, from the same flags.
void drawDirectBars(QPainter& p, int width, int height);

// What the picture depends on, to tell a picture that would differ from the last shown: the
// fill's colour, and each shown bar's length and flashing phase (a flashing bar's phase
// moves at each drawing, so its picture always differs).
std::vector<int> directBarsState();
