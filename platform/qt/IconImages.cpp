#include "platform/qt/IconImages.h"

#include <QString>
#include <map>
#include <string>
#include <string_view>

#include "platform/qt/PngImage.h"

namespace {

using Loaded = std::map<std::string, QImage, std::less<>>;

const QImage& load(Loaded& loaded, const char* name, int side) {
    // Drawn twice a second by the mini monitor: decoded once, not at every paint, and found
    // by the name as it comes.
    auto found = loaded.find(std::string_view(name));
    if (found == loaded.end()) {
        QImage image = readPng(QString(":/icons/%1-%2.png").arg(QString::fromUtf8(name)).arg(side));
        if (!image.isNull()) {
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(side / 16.0);
        }
        found = loaded.emplace(name, std::move(image)).first;
    }
    return found->second;
}

}  // namespace

const QImage& smallIcon(const char* name, qreal ratio) {
    static Loaded single;
    static Loaded twice;
    if (ratio > 1.0) {
        if (const QImage& sharp = load(twice, name, 32); !sharp.isNull()) {
            return sharp;
        }
    }
    return load(single, name, 16);
}
