#pragma once

#include <QImage>
#include <QString>

// A PNG of the program's resources, decoded by Qt's own PNG reader. The format is named
// and not guessed: guessing loads every image format plugin (SVG, JPEG, GIF, ...) to ask
// each of them, which costs the start-up time and memory that no window here needs.
QImage readPng(const QString& path);
