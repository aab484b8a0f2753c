#include "platform/qt/IconImages.h"

#include <QHash>
#include <QString>

#include "platform/qt/PngImage.h"

const QImage& smallIcon(const char* name) {
    // Drawn twice a second by the mini monitor: decoded once, not at every paint.
    static QHash<QString, QImage> loaded;
    const QString key = QString::fromUtf8(name);
    auto found = loaded.find(key);
    if (found == loaded.end()) {
        QImage image = readPng(QString(":/icons/%1-16.png").arg(key));
        if (!image.isNull()) {
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
        found = loaded.insert(key, image);
    }
    return found.value();
}
