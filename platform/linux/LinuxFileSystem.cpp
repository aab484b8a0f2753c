#include "platform/linux/LinuxFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/linux/PosixFile.h"

namespace {

constexpr int maxSymlinkHops = 40;  // the kernel's own limit
constexpr const char* temporaryMark = ".tmp.";
constexpr std::size_t temporaryRandomChars = 6;  // mkstemp's XXXXXX

std::string temporaryPrefix(const std::string& target) {
    return '.' + nameOf(target) + temporaryMark;
}

// Follows the symlinks that path's last part leads through to the file they end at, which
// need not exist yet; found tells whether it does, and info then holds what lstat said of it
// (the file itself, no link). False, with error set, on a loop or an unreadable link.
bool resolveTarget(const std::string& path, std::string& target, struct stat& info, bool& found,
                   int& error) {
    target = path;
    found = false;
    for (int hop = 0; hop <= maxSymlinkHops; ++hop) {
        if (::lstat(target.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                return true;  // a file still to be made
            }
            error = errno;
            return false;
        }
        if (!S_ISLNK(info.st_mode)) {
            found = true;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), link, sizeof link);
        if (length < 0) {
            error = errno;
            return false;
        }
        if (static_cast<std::size_t>(length) >= sizeof link) {
            error = ENAMETOOLONG;
            return false;
        }
        const std::string next(link, static_cast<std::size_t>(length));
        if (next.front() == '/') {
            target = next;
        } else {
            target = folderOf(target).append(1, '/').append(next);
        }
    }
    error = ELOOP;
    return false;
}

// Six characters for a temporary file's name, as mkstemp's XXXXXX takes them, from a mix
// of the clock, a counter and the process's own addresses: O_EXCL keeps any clash harmless.
std::string randomSuffix() {
    static std::uint64_t counter = 0;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t x =
        static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
        reinterpret_cast<std::uintptr_t>(&counter) ^ (++counter * 0x9E3779B97F4A7C15u);
    constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(temporaryRandomChars, 'X');
    for (char& c : suffix) {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9u;
        x ^= x >> 27;
        c = letters[x % (sizeof letters - 1)];
    }
    return suffix;
}

// Makes folder and the folders above it that are missing, private to the user.
bool makeFolders(const std::string& folder, int& error) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        return true;
    }
    if (errno != ENOENT) {
        error = errno;
        return false;
    }
    const std::string parent = folderOf(folder);
    if (parent != folder && !makeFolders(parent, error)) {
        return false;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = errno;
        return false;
    }
    return true;
}

void syncFolder(const std::string& folder) {
    const UniqueFd fd = openFolder(folder);
    if (fd.valid()) {
        ::fsync(fd.get());
    }
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return withoutTrailingSlashes(home);
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return withoutTrailingSlashes(found->pw_dir);
    }
    return std::string();
}

}  // namespace

LinuxFileSystem::LinuxFileSystem(std::string exeLink) : exeLink_(std::move(exeLink)) {}

std::string LinuxFileSystem::executableFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink(exeLink_.c_str(), path, sizeof path - 1);
    if (length <= 0) {
        return ".";
    }
    return folderOf(std::string(path, static_cast<std::size_t>(length)));
}

std::string LinuxFileSystem::userFolder(UserFolder folder) {
    const bool configuration = folder == UserFolder::Configuration;
    const char* value = std::getenv(configuration ? "XDG_CONFIG_HOME" : "XDG_STATE_HOME");
    if (value != nullptr && value[0] == '/') {
        return withoutTrailingSlashes(value);
    }
    return defaultUserFolder(folder);
}

std::string LinuxFileSystem::defaultUserFolder(UserFolder folder) {
    const std::string home = homeFolder();
    if (home.empty()) {
        return std::string();
    }
    return (home == "/" ? std::string() : home) +
           (folder == UserFolder::Configuration ? "/.config" : "/.local/state");
}

std::string LinuxFileSystem::resolvedPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return std::string();
    }
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string LinuxFileSystem::programOnPath(const std::string& name) {
    const char* value = std::getenv("PATH");
    const std::string list = value != nullptr ? value : "";
    std::size_t begin = 0;
    while (begin <= list.size()) {
        std::size_t end = list.find(':', begin);
        if (end == std::string::npos) {
            end = list.size();
        }
        // An empty element is the current folder, as the shell takes it.
        std::string candidate = end == begin ? "." : list.substr(begin, end - begin);
        candidate += '/';
        candidate += name;
        if (isFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) {
            return resolvedPath(candidate);
        }
        begin = end + 1;
    }
    return std::string();
}

bool LinuxFileSystem::isFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool LinuxFileSystem::readFile(const std::string& path, std::string& contents,
                               std::size_t maxBytes) {
    contents.clear();
    // Looked at before it is opened, so that a device or a pipe is never opened at all;
    // and again once open, in case it was swapped meanwhile.
    struct stat info {};
    const UniqueFd fd = openRegular(AT_FDCWD, path.c_str(), O_RDONLY, info, LookFirst::Yes);
    if (!fd.valid()) {
        lastError_ = errno;
        return false;
    }
    contents.resize(maxBytes);
    const ssize_t got = readAllAt(fd.get(), contents.data(), maxBytes, 0);
    if (got < 0) {
        lastError_ = errno;
        contents.clear();
        return false;
    }
    contents.resize(static_cast<std::size_t>(got));
    return true;
}

bool LinuxFileSystem::replaceFile(const std::string& path, std::string_view contents,
                                  Durability durability) {
    // Few calls: this runs after every sample with auto-logging. One lstat per link to
    // follow (it also tells what the file is), access, the new file's open, its lock and
    // check, one write, the rename and the close.
    if (path.empty()) {
        lastError_ = ENOENT;
        return false;
    }
    std::string target;
    struct stat existing {};
    bool exists = false;
    if (!resolveTarget(path, target, existing, exists, lastError_)) {
        return false;
    }
    if (exists) {
        if (!S_ISREG(existing.st_mode)) {
            // Never replaced by a file, nor written: a folder, a device, a pipe.
            lastError_ = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
            return false;
        }
        // A file the user made read-only keeps refusing; the mode is looked at too, since
        // root may write anything. access() also tells a read-only file system.
        if (::access(target.c_str(), W_OK) != 0) {
            lastError_ = errno;
            return false;
        }
        if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            lastError_ = EACCES;
            return false;
        }
    }
    Replaced replaced =
        replaceWhole(target, contents, durability, exists, existing.st_mode & 07777);
    if (replaced == Replaced::NoRoomBeside && lastError_ == ENOENT && target == path) {
        // The path's folders are missing: made private to the user, then once more.
        if (!makeFolders(folderOf(path), lastError_)) {
            return false;
        }
        replaced = replaceWhole(target, contents, durability, exists, existing.st_mode & 07777);
    }
    switch (replaced) {
        case Replaced::Done:
            return true;
        case Replaced::Failed:
            return false;
        case Replaced::NoRoomBeside:
            break;
    }
    // A folder that cannot be written, holding a file that can: rewritten in place.
    const bool folderRefused = lastError_ == EACCES || lastError_ == EPERM || lastError_ == EROFS;
    return exists && folderRefused && rewriteInPlace(target, contents, durability);
}

LinuxFileSystem::Replaced LinuxFileSystem::replaceWhole(const std::string& target,
                                                        std::string_view contents,
                                                        Durability durability, bool exists,
                                                        unsigned mode) {
    const std::string folder = folderOf(target);
    std::string temporary;
    UniqueFd fd;
    // Made with the old file's mode (a new one's is 0666 less the umask), so that fchmod
    // is called only where the umask or the folder took bits away. The lock tells
    // removeStaleTemporaries that this file is being written; should that have unlinked it
    // between its creation and the lock, another one is made.
    const mode_t createMode = exists ? static_cast<mode_t>(mode) : 0666;
    struct stat info {};
    for (int attempt = 0; attempt < 8 && !fd.valid(); ++attempt) {
        temporary = folder + '/' + temporaryPrefix(target) + randomSuffix();
        fd.reset(::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        createMode));
        if (!fd.valid()) {
            if (errno == EEXIST) {
                continue;
            }
            lastError_ = errno;
            return Replaced::NoRoomBeside;
        }
        if (::flock(fd.get(), LOCK_EX) != 0 || ::fstat(fd.get(), &info) != 0 ||
            info.st_nlink == 0) {
            fd.reset();
        }
    }
    if (!fd.valid()) {
        lastError_ = EAGAIN;
        return Replaced::Failed;
    }
    const mode_t wanted = exists ? createMode : createMode & ~umaskBits();
    const bool moded = (info.st_mode & 07777) == wanted || ::fchmod(fd.get(), wanted) == 0;
    const bool written = moded && writeAllAt(fd.get(), contents.data(), contents.size(), 0) &&
                         (durability == Durability::Cached || ::fsync(fd.get()) == 0);
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        lastError_ = errno;
        ::unlink(temporary.c_str());
        return Replaced::Failed;
    }
    if (durability == Durability::Flushed) {
        syncFolder(folder);
    }
    return Replaced::Done;
}

mode_t LinuxFileSystem::umaskBits() {
    if (!haveUmask_) {
        // umask can only be read by setting it; it is read once, as nothing else sets it.
        umask_ = ::umask(0);
        ::umask(umask_);
        haveUmask_ = true;
    }
    return umask_;
}

bool LinuxFileSystem::rewriteInPlace(const std::string& target, std::string_view contents,
                                     Durability durability) {
    // Writable but perhaps not readable: then there is no copy to put back on a failure.
    struct stat info {};
    UniqueFd fd = openRegular(AT_FDCWD, target.c_str(), O_RDWR | O_NOFOLLOW, info);
    const bool readable = fd.valid();
    if (!readable) {
        fd = openRegular(AT_FDCWD, target.c_str(), O_WRONLY | O_NOFOLLOW, info);
    }
    if (!fd.valid()) {
        lastError_ = errno;
        return false;
    }
    // The old bytes that the new ones cover, to put back should the write fail midway.
    std::string old(std::min(static_cast<std::size_t>(info.st_size), contents.size()), '\0');
    if (readable) {
        const ssize_t got = readAllAt(fd.get(), old.data(), old.size(), 0);
        if (got < 0) {
            lastError_ = errno;
            return false;
        }
        old.resize(static_cast<std::size_t>(got));
    }
    if (!writeAllAt(fd.get(), contents.data(), contents.size(), 0)) {
        lastError_ = errno;
        if (readable) {
            writeAllAt(fd.get(), old.data(), old.size(), 0);
            [[maybe_unused]] const int kept = ::ftruncate(fd.get(), info.st_size);
        }
        return false;
    }
    if (::ftruncate(fd.get(), static_cast<off_t>(contents.size())) != 0 ||
        (durability == Durability::Flushed && ::fsync(fd.get()) != 0)) {
        lastError_ = errno;
        return false;
    }
    return true;
}

void LinuxFileSystem::removeStaleTemporaries(const std::string& path) {
    std::string target;
    int error = 0;
    struct stat targetInfo {};
    bool found = false;
    if (path.empty() || !resolveTarget(path, target, targetInfo, found, error)) {
        return;
    }
    const std::string prefix = temporaryPrefix(target);
    UniqueFd folderFd = openFolder(folderOf(target));
    if (!folderFd.valid()) {
        return;
    }
    DIR* folder = ::fdopendir(folderFd.get());
    if (folder == nullptr) {
        return;
    }
    folderFd.release();  // closedir closes it
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name.size() == prefix.size() + temporaryRandomChars && name.starts_with(prefix)) {
            names.emplace_back(name);
        }
    }
    const int folderDescriptor = ::dirfd(folder);
    for (const std::string& name : names) {
        // Only a plain file of ours that no save holds; never through a symlink.
        struct stat info {};
        const UniqueFd fd =
            openRegular(folderDescriptor, name.c_str(), O_RDONLY | O_NOFOLLOW, info);
        if (fd.valid() && info.st_uid == ::geteuid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
            stillNamed(folderDescriptor, name.c_str(), fd.get())) {
            ::unlinkat(folderDescriptor, name.c_str(), 0);
        }
    }
    ::closedir(folder);
}

std::string LinuxFileSystem::lastErrorText() {
    return std::strerror(lastError_);
}

bool LinuxFileSystem::canReadFile(const std::string& path) {
    // Only a regular file is opened at all: opening a device or a pipe can have effects of
    // its own. The open tells whether this user may read it, the second look whether it is
    // still the regular file it was; neither waits.
    struct stat info {};
    return openRegular(AT_FDCWD, path.c_str(), O_RDONLY, info, LookFirst::Yes).valid();
}

bool LinuxFileSystem::removeFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
        return true;
    }
    lastError_ = errno;
    return false;
}
