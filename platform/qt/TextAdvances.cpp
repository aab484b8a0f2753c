/*
 * Keeps text widths for two paints: a lookup tries the current paint's list, then the previous
 * one's, and measures only when both miss; paintEnded turns the current list into the previous
 * one.
 */
#include "platform/qt/TextAdvances.h"

#include <QString>
#include <algorithm>

int TextAdvances::advance(const QFontMetrics& metrics, const std::string& text) {
    const auto same = [&](const Entry& e) { return e.font == &metrics && e.text == text; };
    if (const auto found = std::find_if(now_.begin(), now_.end(), same); found != now_.end()) {
        return found->advance;
    }
    const auto last = std::find_if(last_.begin(), last_.end(), same);
    const int measured = last != last_.end()
                             ? last->advance
                             : metrics.horizontalAdvance(QString::fromUtf8(text.c_str()));
    now_.push_back(Entry{&metrics, text, measured});
    return measured;
}

void TextAdvances::paintEnded() {
    last_.swap(now_);
    // Clearing keeps the vector's capacity for the next paint.
    now_.clear();
}
