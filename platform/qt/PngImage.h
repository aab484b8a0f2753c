#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A PNG of the program's resources, decoded by libpng into an ARGB32 image: the pixels Qt's
// own reader gives for the 8-bit RGBA files the program ships. Qt's reader would first read
// the metadata of every image format plugin installed (SVG, JPEG, GIF, ...) to see whether
// one of them takes PNG, which the first window would wait for.
// A null image when the file cannot be read or is not a whole PNG.
QImage readPng(const QString& path);

// The same for a PNG's bytes.
QImage decodePng(const QByteArray& bytes);
