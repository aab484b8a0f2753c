#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The files the system owns: settings and log in the user's own folders, help beside the
// executable.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // The folder of the running executable, without a trailing separator.
    virtual std::string executableFolder() = 0;

    // The separator between a folder and a file name.
    virtual char pathSeparator() = 0;

    // The user's base folders for the program's files, without a trailing separator; empty
    // when the user has none (no home folder).
    enum class UserFolder {
        Configuration,  // settings
        State,          // files that outlive a run but are not settings: the log
    };
    virtual std::string userFolder(UserFolder folder) = 0;

    // The user's base folder as it is when the environment names none (~/.config,
    // ~/.local/state): the one the desktop's own session uses. Empty without a home folder.
    virtual std::string defaultUserFolder(UserFolder folder) = 0;

    // path with every symbolic link, "." and ".." resolved; empty when it does not exist.
    virtual std::string resolvedPath(const std::string& path) = 0;

    // The first file named name in the folders of PATH that the user may run, resolved as
    // resolvedPath does; empty when there is none.
    virtual std::string programOnPath(const std::string& name) = 0;

    // Whether path leads to a regular file (symlinks followed).
    virtual bool isFile(const std::string& path) = 0;

    // Reads at most maxBytes from the start of a regular file, without opening or waiting on
    // anything else that may stand at path (a device, a pipe, a folder): false, with contents
    // empty, when path is not a regular file or cannot be read.
    virtual bool readFile(const std::string& path, std::string& contents, std::size_t maxBytes) = 0;

    // How a replaced file must reach the disk.
    enum class Durability {
        Flushed,  // on the disk before the old file goes: a crash leaves one of the two
        Cached,   // left to the system's cache: for files rewritten after every sample
    };

    // Makes contents the whole file at path. A symlink is written through to the file it
    // leads to. That file is replaced whole (a new file beside it, renamed over it) when its
    // folder can be written, so that a reader sees the old file or the new one; otherwise it
    // is rewritten in place when it can itself be written. A file without write permission,
    // and anything that is not a regular file, is refused. Missing folders of path are made,
    // private to the user. False on any failure, the old file then as it was and the reason
    // in lastErrorText.
    virtual bool replaceFile(const std::string& path, std::string_view contents,
                             Durability durability) = 0;

    // Removes the temporary files that an interrupted replaceFile of path left beside the
    // file it writes (those that no save in progress holds).
    virtual void removeStaleTemporaries(const std::string& path) = 0;

    // The system's text for the error of the last call that failed.
    virtual std::string lastErrorText() = 0;

    // True when path names a regular file (a symbolic link is followed) that the user can
    // open for reading; false for a folder, a device, a dangling link or a missing or
    // unreadable file.
    virtual bool canReadFile(const std::string& path) = 0;

    // Removes the file at path (a symlink itself, not what it leads to). True when it is
    // gone afterwards (a missing file included); false with the reason in lastErrorText.
    virtual bool removeFile(const std::string& path) = 0;
};
