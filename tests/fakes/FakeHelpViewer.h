#pragma once

#include <string>
#include <vector>

#include "platform/HelpViewer.h"

// Records the topics asked for; answers whether the file "exists".
class FakeHelpViewer : public HelpViewer {
  public:
    bool fileReadable = true;
    std::vector<std::pair<std::string, int>> shown;

    bool showTopic(WindowHandle, const std::string& path, int context) override {
        shown.emplace_back(path, context);
        return fileReadable;
    }
};
