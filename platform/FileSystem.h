#pragma once

#include <string>
#include <string_view>

// The files the system owns, all in the executable's folder.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // The folder of the running executable, without a trailing separator.
    virtual std::string executableFolder() = 0;

    // The separator between a folder and a file name.
    virtual char pathSeparator() = 0;

    // Reads the whole file; false when it cannot be opened or read.
    virtual bool readFile(const std::string& path, std::string& contents) = 0;

    // How a replaced file must reach the disk.
    enum class Durability {
        Flushed,  // on the disk before the old file goes: a crash leaves one of the two
        Cached,   // left to the system's cache: for files rewritten after every sample
    };

    // Replaces the file with contents so that a reader sees the old file or the new one,
    // never a part: written beside it, then renamed over it. Refuses a file without write
    // permission, as it refuses a folder it cannot write to. False on any failure, and
    // then the old file is as it was.
    virtual bool replaceFile(const std::string& path, std::string_view contents,
                             Durability durability) = 0;

    // The system's text for the error of the last call that failed.
    virtual std::string lastErrorText() = 0;

    // True when path names a regular file (a symbolic link is followed) that the user can
    // open for reading; false for a folder, a device, a dangling link or a missing or
    // unreadable file.
    virtual bool canReadFile(const std::string& path) = 0;
};
