#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/HelpViewer.h"

// Records the topics asked for; answers whether the file "exists".
class FakeHelpViewer : public HelpViewer {
  public:
    bool fileReadable = true;
    std::set<std::string> missingFiles;  // unreadable even while fileReadable is set
    std::vector<std::pair<std::string, int>> shown;

    bool showTopic(WindowHandle, const std::string& path, int context) override {
        shown.emplace_back(path, context);
        return fileReadable && missingFiles.count(path) == 0;
    }
};
