#pragma once

#include <string>

#include "platform/WindowHandle.h"

// The help window: shows one topic of an HTML help file, named by its context number.
class HelpViewer {
  public:
    virtual ~HelpViewer() = default;

    // Shows the topic of context from the file at path; false when the file cannot be
    // read or holds no such topic.
    virtual bool showTopic(WindowHandle owner, const std::string& path, int context) = 0;
};
