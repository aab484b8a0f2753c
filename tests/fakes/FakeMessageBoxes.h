#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

// Message boxes that record what was shown and give the scripted answer. whileOpen runs
// inside the box, as timers do in a real box's modal loop.
class FakeMessageBoxes : public MessageBoxes {
  public:
    struct Shown {
        WindowHandle owner;
        std::string text;
        std::string caption;
        MessageButtons buttons;
        MessageIcon icon;
    };

    MessageAnswer answer = MessageAnswer::Ok;
    std::function<void()> whileOpen;
    std::vector<Shown> shown;

    MessageAnswer show(WindowHandle owner, const char* text, const char* caption,
                       MessageButtons buttons, MessageIcon icon) override {
        shown.push_back({owner, text, caption, buttons, icon});
        if (whileOpen) {
            whileOpen();
        }
        return answer;
    }
};
