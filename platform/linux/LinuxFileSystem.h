#pragma once

#include <string>

#include "platform/FileSystem.h"

// Files on a POSIX file system. The executable's folder comes from the link exeLink
// (/proc/self/exe), cut at its last '/'.
class LinuxFileSystem : public FileSystem {
  public:
    explicit LinuxFileSystem(std::string exeLink = "/proc/self/exe");

    std::string executableFolder() override;
    char pathSeparator() override { return '/'; }
    bool readFile(const std::string& path, std::string& contents) override;
    bool replaceFile(const std::string& path, std::string_view contents,
                     Durability durability) override;
    std::string lastErrorText() override;
    bool canReadFile(const std::string& path) override;

  private:
    std::string exeLink_;
    int lastError_ = 0;
};
