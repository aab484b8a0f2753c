#pragma once

#include <map>
#include <string>

#include "platform/FileSystem.h"

// Files in memory, in the executable's folder "/opt/quenvor".
class FakeFileSystem : public FileSystem {
  public:
    std::map<std::string, std::string> files;
    bool replaceFails = false;
    std::string errorText = "Permission denied";

    std::string executableFolder() override { return "/opt/quenvor"; }
    char pathSeparator() override { return '/'; }
    bool readFile(const std::string& path, std::string& contents) override {
        const auto found = files.find(path);
        if (found == files.end()) {
            return false;
        }
        contents = found->second;
        return true;
    }
    bool replaceFile(const std::string& path, std::string_view contents, Durability) override {
        if (replaceFails) {
            return false;
        }
        files[path] = std::string(contents);
        return true;
    }
    std::string lastErrorText() override { return errorText; }
    // A file can be read exactly when it is held.
    bool canReadFile(const std::string& path) override { return files.count(path) != 0; }
};
