#include "platform/qt/IconImages.h"

#include <QString>
#include <map>
#include <string>
#include <string_view>

#include "platform/qt/PngImage.h"

const QImage& smallIcon(const char* name) {
    // Drawn twice a second by the mini monitor: decoded once, not at every paint, and found
    // by the name as it comes.
    static std::map<std::string, QImage, std::less<>> loaded;
    auto found = loaded.find(std::string_view(name));
    if (found == loaded.end()) {
        QImage image = readPng(QString(":/icons/%1-16.png").arg(QString::fromUtf8(name)));
        if (!image.isNull()) {
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
        found = loaded.emplace(name, std::move(image)).first;
    }
    return found->second;
}
