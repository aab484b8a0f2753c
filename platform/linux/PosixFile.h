#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

// The few POSIX file steps that the Linux stand-ins share: a descriptor that closes itself,
// whole reads and writes that ride over signals, opening only a regular file, and telling
// whether a name still leads to an open file.

// A file descriptor that is closed when it goes.
class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1);
    int release();

  private:
    int fd_;
};

// Reads from offset until size bytes are in or the file ends: the bytes read, or -1 with
// errno set. A signal's interruption is read on from.
ssize_t readAllAt(int fd, void* bytes, std::size_t size, off_t offset);

// Writes all size bytes at offset; false with errno set on failure (EIO where the file takes
// no more bytes without saying why). A signal's interruption is written on from.
bool writeAllAt(int fd, const void* bytes, std::size_t size, off_t offset);

// What openRegular does before it opens.
enum class LookFirst {
    No,   // open straight away (with O_NOFOLLOW in flags where a link must not be followed)
    Yes,  // stat the path first, so that a device or a pipe is never opened at all
};

// Opens path (relative to folderFd; AT_FDCWD for the working folder) with flags and
// O_NONBLOCK | O_NOCTTY | O_CLOEXEC, so that a pipe put in a file's place never blocks the
// open and a terminal never becomes the process's own, and keeps it only when it is a
// regular file; info then holds its fstat. An invalid descriptor with errno set otherwise:
// the failed call's, or EISDIR for a folder and EINVAL for anything else that is no regular
// file.
UniqueFd openRegular(int folderFd, const char* path, int flags, struct stat& info,
                     LookFirst look = LookFirst::No);

// Opens a folder for the *at calls, fsync and reading its entries.
UniqueFd openFolder(const std::string& path);

// Whether the open file fd still has the name in the folder folderFd (not unlinked, not
// replaced by another file); a symlink of that name does not count.
bool stillNamed(int folderFd, const char* name, int fd);

// The folder part and the name part of a path, cut at its last '/'. A path without '/' is a
// name in the working folder "."; the folder of "/name" is "/".
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);
