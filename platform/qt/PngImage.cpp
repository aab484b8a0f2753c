#include "platform/qt/PngImage.h"

#include <QImageReader>

QImage readPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
