#pragma once

#include <QImage>
#include <QPainter>

// The mini monitor's picture drawn straight with QPainter, from the same state as the
// program's bars (the run's slot set as last queried, the power status, the settings): the
// floor of the mini monitor's window benchmark. Draws on a surface of the mini window's
// size; flashing bars alternate as the program's do, from the same flags.
void drawDirectBars(QPainter& p, int width, int height);
