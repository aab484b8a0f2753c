/*
 * A map from path to contents stands in for the disk, so what one call writes the next can read,
 * and a test can prepare or inspect files directly. Folders are fixed and need not be created.
 * Replacing and removing fail on request, and then the map stays unchanged.
 */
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
    std::string userFolder(UserFolder folder) override {
        return folder == UserFolder::Configuration ? "/home/user/.config"
                                                   : "/home/user/.local/state";
    }
    bool isFile(const std::string& path) override { return files.count(path) != 0; }
    bool readFile(const std::string& path, std::string& contents, std::size_t maxBytes) override {
        const auto found = files.find(path);
        if (found == files.end()) {
            // A missing file empties contents too, so a caller's earlier text does not survive the
            // failure.
            contents.clear();
            return false;
        }
        // A longer file is cut to maxBytes and still counts as read: "abcdef" with 4 gives "abcd".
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
        // Removing a file that is not held succeeds as well.
        files.erase(path);
        return true;
    }
};
