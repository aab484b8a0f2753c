#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/FileChooser.h"

// A file dialog that records what it was asked and gives the scripted choice: a path, or
// nothing for a cancel.
class FakeFileChooser : public FileChooser {
  public:
    struct Asked {
        WindowHandle owner;
        std::string title;
        std::string filterName;
        std::string pattern;
        std::string defaultExtension;
        std::string current;
    };

    std::optional<std::string> choice;
    std::vector<Asked> asked;

    bool chooseExistingFile(WindowHandle owner, const char* title, const char* filterName,
                            const char* pattern, const char* defaultExtension,
                            const std::string& current, std::string& path) override {
        asked.push_back({owner, title, filterName, pattern, defaultExtension, current});
        if (!choice) {
            return false;
        }
        path = *choice;
        return true;
    }
};
