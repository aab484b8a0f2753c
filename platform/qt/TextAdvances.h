#pragma once

#include <QFontMetrics>
#include <string>
#include <vector>

// The advances of the texts of one paint and of the paint before, each in its font: a
// chart's labels and summary lines are mostly the last paint's, and measuring a text shapes
// it as drawing it does.
class TextAdvances {
  public:
    // The advance of text (UTF-8) in the font of metrics, which lives as long as this.
    int advance(const QFontMetrics& metrics, const std::string& text);
    // Forgets the advances that the paint now ending did not ask for.
    void paintEnded();

  private:
    struct Entry {
        const QFontMetrics* font;
        std::string text;
        int advance;
    };
    std::vector<Entry> last_;  // asked for by the paint before
    std::vector<Entry> now_;   // by this one
};
