/*
 * Moves whole blocks of bytes at given offsets, opens regular files and folders, and compares or
 * splits names. Reading and writing share one loop, which carries on after a short transfer and
 * repeats an interrupted one. Opened descriptors travel in a UniqueFd, so a check that fails after
 * the open closes the file on its way out.
 */
#include "platform/linux/PosixFile.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

// In a move assignment release() has already left -1 in the source, so an object moved onto itself
// gets its descriptor back unclosed. Passing the number already held would close it and keep the
// dead number.
void UniqueFd::reset(int fd) {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

int UniqueFd::release() {
    return std::exchange(fd_, -1);
}

namespace {

// Calls step(done) until size bytes are done, a step does none (the end of a file) or one
// fails: the bytes done, or -1 with errno set. A step that a signal interrupted is made
// again.
template <typename Step>
ssize_t untilDone(std::size_t size, Step step) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Bytes moved by earlier steps are not reported when a later one fails; the caller sees
        // only -1. A size of 0 never gets here and gives 0.
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int notRegularError(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : EINVAL;
}

}  // namespace

ssize_t readAllAt(int fd, void* bytes, std::size_t size, off_t offset) {
    auto* out = static_cast<char*>(bytes);
    return untilDone(size, [&](std::size_t done) {
        // Each step goes on where the last one stopped: with 1000 bytes wanted at offset 50 and
        // 300 done, it asks for 700 at offset 350. The descriptor's own file position is neither
        // used nor moved.
        return ::pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
    });
}

bool writeAllAt(int fd, const void* bytes, std::size_t size, off_t offset) {
    const auto* in = static_cast<const char*>(bytes);
    const ssize_t written = untilDone(size, [&](std::size_t done) {
        return ::pwrite(fd, in + done, size - done, offset + static_cast<off_t>(done));
    });
    if (written < 0) {
        return false;
    }
    if (static_cast<std::size_t>(written) < size) {
        errno = EIO;  // the file took no more bytes and said nothing why
        return false;
    }
    return true;
}

UniqueFd openRegular(int folderFd, const char* path, int flags, struct stat& info, LookFirst look) {
    // Plain open and stat where no folder is given: the calls the system-call tests watch.
    const bool here = folderFd == AT_FDCWD;
    if (look == LookFirst::Yes) {
        if ((here ? ::stat(path, &info) : ::fstatat(folderFd, path, &info, 0)) != 0) {
            return UniqueFd();
        }
        if (!S_ISREG(info.st_mode)) {
            errno = notRegularError(info.st_mode);
            return UniqueFd();
        }
    }
    const int allFlags = flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    UniqueFd fd(here ? ::open(path, allFlags) : ::openat(folderFd, path, allFlags));
    if (!fd.valid()) {
        return fd;
    }
    // The path may lead to another file by the time it is opened, so the descriptor itself is
    // asked, even after a first look. This also replaces what that look put in info.
    if (::fstat(fd.get(), &info) != 0) {
        return UniqueFd();
    }
    if (!S_ISREG(info.st_mode)) {
        errno = notRegularError(info.st_mode);
        return UniqueFd();
    }
    return fd;
}

UniqueFd openFolder(const std::string& path) {
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
}

// Inode numbers are unique only within one file system, so the device must match too. A failing
// call counts as no longer named.
bool stillNamed(int folderFd, const char* name, int fd) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 &&
           ::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// "/a/b" gives "/a", and "a/" gives "a", for which nameOf returns an empty name.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
