#pragma once

#include <sys/types.h>

#include <string>

#include "platform/FileSystem.h"

// Files on a POSIX file system. The executable's folder comes from the link exeLink
// (/proc/self/exe), cut at its last '/'. The user's folders are the XDG base directories,
// read from the environment at every call: $XDG_CONFIG_HOME (default ~/.config) and
// $XDG_STATE_HOME (default ~/.local/state); a value that is not an absolute path is
// ignored, as the XDG rules say.
//
// A replaced file is written as ".<name>.tmp.XXXXXX" in its folder, held with an exclusive
// flock until it is renamed into place, so that removeStaleTemporaries can tell a file
// left by an interrupted save from one being written.
class LinuxFileSystem : public FileSystem {
  public:
    explicit LinuxFileSystem(std::string exeLink = "/proc/self/exe");

    std::string executableFolder() override;
    char pathSeparator() override { return '/'; }
    std::string userFolder(UserFolder folder) override;
    std::string defaultUserFolder(UserFolder folder) override;
    std::string resolvedPath(const std::string& path) override;
    std::string programOnPath(const std::string& name) override;
    bool isFile(const std::string& path) override;
    bool readFile(const std::string& path, std::string& contents, std::size_t maxBytes) override;
    bool replaceFile(const std::string& path, std::string_view contents,
                     Durability durability) override;
    void removeStaleTemporaries(const std::string& path) override;
    std::string lastErrorText() override;
    bool canReadFile(const std::string& path) override;
    bool removeFile(const std::string& path) override;

  private:
    enum class Replaced {
        Done,
        NoRoomBeside,  // no temporary file could be made in the target's folder
        Failed,
    };
    Replaced replaceWhole(const std::string& target, std::string_view contents,
                          Durability durability, bool exists, unsigned mode);
    bool rewriteInPlace(const std::string& target, std::string_view contents,
                        Durability durability);
    mode_t umaskBits();

    std::string exeLink_;
    int lastError_ = 0;
    mode_t umask_ = 0;
    bool haveUmask_ = false;
};
