#include "platform/linux/LinuxFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Writes all of contents to fd; false with errno set on failure (a full disk included).
bool writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

LinuxFileSystem::LinuxFileSystem(std::string exeLink) : exeLink_(std::move(exeLink)) {}

std::string LinuxFileSystem::executableFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink(exeLink_.c_str(), path, sizeof path - 1);
    if (length <= 0) {
        return ".";
    }
    const std::string executable(path, static_cast<std::size_t>(length));
    const std::size_t slash = executable.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : executable.substr(0, slash);
}

bool LinuxFileSystem::readFile(const std::string& path, std::string& contents) {
    contents.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        lastError_ = errno;
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            lastError_ = errno;
            ::close(fd);
            contents.clear();
            return false;
        }
        if (got == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

bool LinuxFileSystem::replaceFile(const std::string& path, std::string_view contents,
                                  Durability durability) {
    // A file the user made read-only keeps refusing, as writing it in place would; the
    // mode is looked at too, since root may write anything.
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && (::access(path.c_str(), W_OK) != 0 ||
                   (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)) {
        lastError_ = EACCES;
        return false;
    }
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        lastError_ = errno;
        return false;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = exists ? existing.st_mode & 07777 : 0666 & ~mask;
    const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, contents) &&
                         (durability == Durability::Cached || ::fsync(fd) == 0);
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        lastError_ = written ? errno : writeError;
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        lastError_ = errno;
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string LinuxFileSystem::lastErrorText() {
    return std::strerror(lastError_);
}

bool LinuxFileSystem::canReadFile(const std::string& path) {
    // Only a regular file is opened at all: opening a device or a pipe can have effects of
    // its own. The open tells whether this user may read it, the second look whether it is
    // still the regular file it was; neither waits (O_NONBLOCK).
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    return regular;
}
