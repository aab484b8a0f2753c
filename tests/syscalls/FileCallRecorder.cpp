/*
 * Carries out each wrapped call through its real counterpart and, while a recorder is registered,
 * appends the result to that recorder's list. An open under the folder also enters its descriptor
 * in a shared map; read, fstat, getdents64 and close look descriptors up there, since they are
 * given no path, and close takes the entry out. A second group of calls is noted by name alone.
 * The recorder's constructor and destructor switch the noting on and off.
 */
#include "syscalls/FileCallRecorder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <map>
#include <string_view>

extern "C" {
// The linker resolves these names to the functions that --wrap replaced; C linkage keeps the names
// unmangled so that they match.
int __real_lstat(const char* path, struct stat* info);
int __real_stat(const char* path, struct stat* info);
int __real_access(const char* path, int mode);
int __real_flock(int fd, int operation);
int __real_fchmod(int fd, mode_t mode);
mode_t __real_umask(mode_t mask);
int __real_rename(const char* from, const char* to);
ssize_t __real_pwrite(int fd, const void* buffer, size_t bytes, off_t offset);
int __real_fsync(int fd);
int __real_unlink(const char* path);
int __real_mkdir(const char* path, mode_t mode);
int __real_open(const char* path, int flags, ...);
int __real_openat(int folderFd, const char* path, int flags, ...);
ssize_t __real_read(int fd, void* buffer, size_t bytes);
int __real_close(int fd);
int __real_fstat(int fd, struct stat* info);
ssize_t __real_getdents64(int fd, void* buffer, size_t bytes);
}

namespace {

struct Recording {
    // Not owned; null means that calls pass through without being noted.
    FileCallRecorder* recorder = nullptr;
    std::string folder;
    std::map<int, std::string> paths;  // open descriptors under the folder
};

Recording& recording() {
    // Built at first use, so a wrapped call made during static initialization already finds it.
    static Recording active;
    return active;
}

// Needs a registered recorder: the pointer is used unchecked, so callers test it first.
void note(const char* op, const std::string& path, long result) {
    recording().recorder->calls.push_back({op, path, result});
}

// The path of fd when it was opened under the folder while recording.
const std::string* watched(int fd) {
    Recording& r = recording();
    if (r.recorder == nullptr) {
        return nullptr;
    }
    const auto found = r.paths.find(fd);
    // Points into the map, so it holds only until the entry is erased.
    return found == r.paths.end() ? nullptr : &found->second;
}

}  // namespace

namespace {

// Notes an open of path (absolute, or relative to the open folder folderFd) that gave fd.
void noteOpen(int folderFd, const char* path, int fd) {
    Recording& r = recording();
    if (r.recorder == nullptr) {
        return;
    }
    std::string text = path;
    // An absolute path ignores folderFd, and AT_FDCWD leaves a relative path as given; other paths
    // are joined to their folder first.
    if (folderFd != AT_FDCWD && !text.starts_with('/')) {
        // The folder's own path, as the kernel knows it.
        char folder[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(folderFd);
        const ssize_t length = ::readlink(link.c_str(), folder, sizeof folder);
        // readlink cuts a long path without an error, so a completely filled buffer counts as cut
        // and the open is not noted.
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof folder) {
            return;
        }
        text = std::string(folder, static_cast<std::size_t>(length)) + '/' + text;
    }
    // With the folder "/t", "/t/BAT0/uevent" is noted as "BAT0/uevent" and "/t" itself as ".".
    if (text.starts_with(r.folder)) {
        std::string_view rest = std::string_view(text).substr(r.folder.size());
        if (rest.starts_with('/')) {
            rest.remove_prefix(1);
        }
        text = rest.empty() ? std::string(".") : std::string(rest);
    } else {
        return;
    }
    // Failed opens are noted too, with their negative result, but only a real descriptor enters
    // the map. Assigning replaces an entry left under a reused number.
    note("open", text, fd);
    if (fd >= 0) {
        r.paths[fd] = text;
    }
}

// The caller passes a mode only with these flags, and reading an argument that was not passed is
// undefined. O_TMPFILE shares a bit with O_DIRECTORY, so all its bits are compared; otherwise
// opening a folder would look like creating a file.
mode_t modeOf(int flags, va_list arguments) {
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        return va_arg(arguments, mode_t);
    }
    return 0;
}

}  // namespace

// An openat counts as an "open" of the path it reaches.
extern "C" int __wrap_open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    // The mode is passed on even when it is 0 for want of an argument; without a creating flag it
    // has no effect.
    const int fd = __real_open(path, flags, mode);
    noteOpen(AT_FDCWD, path, fd);
    return fd;
}

extern "C" int __wrap_openat(int folderFd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    const int fd = __real_openat(folderFd, path, flags, mode);
    noteOpen(folderFd, path, fd);
    return fd;
}

extern "C" ssize_t __wrap_read(int fd, void* buffer, size_t bytes) {
    const ssize_t got = __real_read(fd, buffer, bytes);
    // Looked up after the call, so the result is noted whether it is a byte count, 0 at the end of
    // the file or -1.
    if (const std::string* path = watched(fd)) {
        note("read", *path, got);
    }
    return got;
}

extern "C" int __wrap_fstat(int fd, struct stat* info) {
    const int result = __real_fstat(fd, info);
    if (const std::string* path = watched(fd)) {
        note("fstat", *path, result);
    }
    return result;
}

extern "C" ssize_t __wrap_getdents64(int fd, void* buffer, size_t bytes) {
    const ssize_t got = __real_getdents64(fd, buffer, bytes);
    // A listing ends with a call that returns 0, so a folder read to its end notes at least two of
    // these.
    if (const std::string* path = watched(fd)) {
        note("getdents64", *path, got);
    }
    return got;
}

extern "C" int __wrap_close(int fd) {
    if (const std::string* path = watched(fd)) {
        // Copied because erasing the entry destroys the string. The entry goes before the real
        // close, since from then on the system may give the number to another open, whose entry
        // must stay.
        const std::string closed = *path;
        recording().paths.erase(fd);
        const int result = __real_close(fd);
        note("close", closed, result);
        return result;
    }
    return __real_close(fd);
}

// Calls counted by name alone, whatever they touch, while a recorder lives.
#define QUENVOR_COUNTED(result, name, parameters, arguments) \
    extern "C" result __wrap_##name parameters {             \
        const result value = __real_##name arguments;        \
        if (recording().recorder != nullptr) {               \
            note(#name, "", static_cast<long>(value));       \
        }                                                    \
        return value;                                        \
    }

// Each line defines one wrapper: return type, name, parameters as declared, then the same
// parameters as passed on. The noted path is empty, so these calls can be counted only by name.
QUENVOR_COUNTED(int, lstat, (const char* p, struct stat* i), (p, i))
QUENVOR_COUNTED(int, stat, (const char* p, struct stat* i), (p, i))
QUENVOR_COUNTED(int, access, (const char* p, int m), (p, m))
QUENVOR_COUNTED(int, flock, (int f, int o), (f, o))
QUENVOR_COUNTED(int, fchmod, (int f, mode_t m), (f, m))
QUENVOR_COUNTED(mode_t, umask, (mode_t m), (m))
QUENVOR_COUNTED(int, rename, (const char* a, const char* b), (a, b))
QUENVOR_COUNTED(ssize_t, pwrite, (int f, const void* b, size_t n, off_t o), (f, b, n, o))
QUENVOR_COUNTED(int, fsync, (int f), (f))
QUENVOR_COUNTED(int, unlink, (const char* p), (p))
QUENVOR_COUNTED(int, mkdir, (const char* p, mode_t m), (p, m))

FileCallRecorder::FileCallRecorder(std::string folder) {
    Recording& r = recording();
    // One recorder at a time: a second one would take over the noting, and the end of either would
    // stop it.
    r.recorder = this;
    r.folder = std::move(folder);
    // Descriptors opened before this point are not followed, even when they lie under the folder.
    r.paths.clear();
}

FileCallRecorder::~FileCallRecorder() {
    Recording& r = recording();
    r.recorder = nullptr;
    r.paths.clear();
}

int FileCallRecorder::count(const std::string& op, const std::string& path) const {
    int n = 0;
    for (const Call& call : calls) {
        // An empty path matches any call of that name, including those noted without a path, as in
        // count("rename").
        if (call.op == op && (path.empty() || call.path == path)) {
            ++n;
        }
    }
    return n;
}

std::vector<std::string> FileCallRecorder::failedOpens() const {
    std::vector<std::string> failed;
    for (const Call& call : calls) {
        // Kept in call order with repeats, whatever the reason for the failure.
        if (call.op == "open" && call.result < 0) {
            failed.push_back(call.path);
        }
    }
    return failed;
}
