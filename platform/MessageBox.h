#pragma once

#include "platform/WindowHandle.h"

// Modal message boxes owned by a window. While one is open, the owner's timers still fire.
enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Question, Error, Warning, Information };
enum class MessageAnswer { Ok, Yes, No };

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;

    // Shows text under caption and waits for the user's answer (UTF-8 texts).
    virtual MessageAnswer show(WindowHandle owner, const char* text, const char* caption,
                               MessageButtons buttons, MessageIcon icon) = 0;
};
