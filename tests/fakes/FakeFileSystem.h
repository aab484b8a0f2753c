#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

// Files in memory: the executable in "/opt/quenvor", the user's folders under
// "/home/user".
class FakeFileSystem : public FileSystem {
  public:
    std::map<std::string, std::string> files;
    bool replaceFails = false;
    std::string errorText = "Permission denied";
    std::vector<std::string> cleaned;  // paths given to removeStaleTemporaries

    std::string executableFolder() override { return "/opt/quenvor"; }
    char pathSeparator() override { return '/'; }
    // The configuration folder in use: XDG_CONFIG_HOME's, or the default one.
    std::string configurationFolder = "/home/user/.config";
    std::string userFolder(UserFolder folder) override {
        return folder == UserFolder::Configuration ? configurationFolder
                                                   : "/home/user/.local/state";
    }
    std::string defaultUserFolder(UserFolder folder) override {
        return folder == UserFolder::Configuration ? "/home/user/.config"
                                                   : "/home/user/.local/state";
    }
    // A path resolves to its entry here, else to itself.
    std::map<std::string, std::string> links;
    std::string resolvedPath(const std::string& path) override {
        const auto found = links.find(path);
        return found != links.end() ? found->second : path;
    }
    // Each program on PATH, by name, as its resolved path.
    std::map<std::string, std::string> onPath;
    std::string programOnPath(const std::string& name) override {
        const auto found = onPath.find(name);
        return found != onPath.end() ? found->second : std::string();
    }
    bool isFile(const std::string& path) override { return files.count(path) != 0; }
    bool readFile(const std::string& path, std::string& contents, std::size_t maxBytes) override {
        const auto found = files.find(path);
        if (found == files.end()) {
            contents.clear();
            return false;
        }
        contents = found->second.substr(0, maxBytes);
        return true;
    }
    bool replaceFile(const std::string& path, std::string_view contents, Durability) override {
        if (replaceFails) {
            return false;
        }
        files[path] = std::string(contents);
        return true;
    }
    void removeStaleTemporaries(const std::string& path) override { cleaned.push_back(path); }
    std::string lastErrorText() override { return errorText; }
    // A file can be read exactly when it is held.
    bool canReadFile(const std::string& path) override { return files.count(path) != 0; }
    bool removeFails = false;
    bool removeFile(const std::string& path) override {
        if (removeFails) {
            return false;
        }
        files.erase(path);
        return true;
    }
};
