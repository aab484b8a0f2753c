// The program's own PNG decoding: the pixels of Qt's reader for every picture it ships, and
// nothing for a file that is not a whole PNG.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QImageReader>

#include "platform/qt/PngImage.h"

namespace {

TEST(PngImage, EveryPictureShippedDecodesToQtsPixels) {
    int pictures = 0;
    // QDirIterator does not descend by default, so only pictures lying directly in these two
    // folders are compared.
    for (const char* folder : {":/icons", ":/bitmaps"}) {
        QDirIterator it(QString::fromLatin1(folder));
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QLatin1String(".png"))) {
                continue;
            }
            SCOPED_TRACE(path.toStdString());
            const QImage ours = readPng(path);
            QImageReader reader(path, "png");
            // QImage's comparison also looks at the format, so Qt's result is brought to ARGB32,
            // the format readPng must deliver.
            const QImage qts = reader.read().convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(qts.isNull());
            EXPECT_EQ(ours.format(), QImage::Format_ARGB32);
            EXPECT_EQ(ours.size(), qts.size());
            EXPECT_TRUE(ours == qts);
            ++pictures;
        }
    }
    // Without a lower bound the test would pass with nothing compared if the resource folders were
    // empty.
    EXPECT_GE(pictures, 16);
}

TEST(PngImage, WhatIsNotAWholePngIsANullImage) {
    QFile file(QStringLiteral(":/icons/QUENVOR-32.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    // The undamaged bytes must decode first, or the null results below would prove nothing about
    // the damage.
    ASSERT_FALSE(decodePng(whole).isNull());
    QByteArray badChecksum = whole;
    const qsizetype inPixelData = whole.indexOf("IDAT") + 8;  // 4 bytes into the chunk's data
    // XOR with a non-zero value is certain to change the byte, while the length and the chunk
    // layout stay as they were.
    badChecksum[inPixelData] = static_cast<char>(badChecksum[inPixelData] ^ 0x55);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"nothing", QByteArray()},
        {"not a PNG", QByteArray("GIF89a, or anything else at all")},
        {"the signature only", whole.left(8)},
        {"cut in its pixel data", whole.left(whole.size() / 2)},
        {"a damaged pixel stream", badChecksum},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(decodePng(c.bytes).isNull());
    }
    // A file that cannot be opened ends in the same null image as bytes that cannot be decoded.
    EXPECT_TRUE(readPng(QStringLiteral(":/icons/no-such-picture.png")).isNull());
}

}  // namespace
