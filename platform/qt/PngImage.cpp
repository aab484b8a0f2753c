/*
 * Decodes a PNG with libpng's simplified interface, first the header for the size, then the pixels
 * straight into the QImage's own memory.
 */
#include "platform/qt/PngImage.h"

#include <png.h>

#include <QFile>
#include <QSysInfo>

QImage readPng(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return decodePng(file.readAll());
}

QImage decodePng(const QByteArray& bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.constData(),
                                         static_cast<size_t>(bytes.size())) == 0) {
        return {};
    }
    // QImage::Format_ARGB32 holds each pixel as one 32-bit 0xAARRGGBB word, not premultiplied.
    png.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
    // A null image means that its memory could not be allocated; the read is then skipped, and
    // png_image_free() releases what the first step set up.
    if (image.isNull() ||
        png_image_finish_read(&png, nullptr, image.bits(), image.bytesPerLine(), nullptr) == 0) {
        png_image_free(&png);
        return {};
    }
    return image;
}
