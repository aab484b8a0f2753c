#pragma once

#include <QFont>
#include <QFontMetrics>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/qt/TextLayouts.h"

// What the Qt canvases of one control keep from paint to paint: the Qt fonts made for the
// system's fonts, with their metrics (finding a font's pixel size takes a search), and their
// texts measured and laid out.
class CanvasCache {
  public:
    struct MadeFont {
        QFont font;
        QFontMetrics metrics;
    };

    // The Qt font for font, made on first use.
    const MadeFont& font(const Font& font);

    // The texts drawn and measured, from one paint to the next.
    TextLayouts texts;

    // The extent of text in font, as a canvas with this cache measures it.
    TextExtent textExtent(const Font& font, const std::string& text);

  private:
    struct Entry {
        std::string face;
        int height;
        int weight;
        int escapement;
        std::unique_ptr<MadeFont> made;
    };
    std::vector<Entry> fonts_;
};
