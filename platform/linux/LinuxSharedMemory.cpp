#include "platform/linux/LinuxSharedMemory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// A writer that joins waits at most this many times 2 ms for one that is leaving (it holds
// the exclusive lock between its last check and the removal of the name) or for a reader
// that looks (it holds the exclusive lock for a moment).
constexpr int joinAttempts = 100;
constexpr int leaveAttempts = 5;

void pause() {
    const timespec wait{0, 2'000'000};
    ::nanosleep(&wait, nullptr);
}

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// Whether fd's file still has the name in the folder.
bool stillNamed(int folderFd, const std::string& name, int fd) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && opened.st_nlink > 0 &&
           ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// A new record, all zero, locked shared, named only once it has its size. -1 with errno
// set when that fails; EEXIST when another writer named one first.
int makeRecord(int folderFd, const std::string& folder, const std::string& name, std::size_t size) {
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const bool made = ::fchmod(fd, 0600) == 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
                      ::flock(fd, LOCK_SH) == 0 &&
                      ::linkat(AT_FDCWD, temporary.c_str(), folderFd, name.c_str(), 0) == 0;
    const int error = errno;
    ::unlink(temporary.c_str());
    if (!made) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Opens the record at path for writing, or makes it, and takes its shared lock: the file
// descriptor, or -1 with why set.
int joinRecord(const std::string& path, std::size_t size, std::string& why) {
    const std::string folder = folderOf(path);
    const std::string name = nameOf(path);
    const Descriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid()) {
        why = std::strerror(errno);
        return -1;
    }
    for (int attempt = 0; attempt < joinAttempts; ++attempt) {
        if (attempt > 0) {
            pause();
        }
        Descriptor fd(::openat(folderFd.get(), name.c_str(),
                               O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!fd.valid() && errno == ENOENT) {
            const int made = makeRecord(folderFd.get(), folder, name, size);
            if (made >= 0) {
                return made;
            }
            if (errno == EEXIST) {
                continue;  // another writer was first: join its record
            }
            why = std::strerror(errno);
            return -1;
        }
        if (!fd.valid()) {
            why = errno == ELOOP    ? "it is a symbolic link"
                  : errno == EISDIR ? "it is not a regular file"
                                    : std::strerror(errno);
            return -1;
        }
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            why = "it is not a regular file";
            return -1;
        }
        if (info.st_uid != ::geteuid()) {
            why = "it belongs to another user";
            return -1;
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            // No writer holds it: left over by one that ended without leaving (a crash), or
            // not made by a writer at all. Made again, so that its bytes are never taken
            // for a running writer's and no one who had it open shares the new one.
            if (stillNamed(folderFd.get(), name, fd.get())) {
                ::unlinkat(folderFd.get(), name.c_str(), 0);
            }
            continue;
        }
        if ((info.st_mode & 077) != 0) {
            why = "it is open to other users";
            return -1;
        }
        if (info.st_size != static_cast<off_t>(size) &&
            ::ftruncate(fd.get(), static_cast<off_t>(size)) != 0) {
            // A running writer's record, shortened behind its back, could not be made whole.
            why = std::strerror(errno);
            return -1;
        }
        if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 ||
            !stillNamed(folderFd.get(), name, fd.get())) {
            continue;  // a writer is leaving or a reader is looking, or it has just gone
        }
        return fd.release();
    }
    why = "another process keeps it locked";
    return -1;
}

bool writeAllAt(int fd, const char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

class RecordFile : public SharedSection {
  public:
    RecordFile(std::string path, std::size_t size, int fd, std::FILE* diagnostics)
        : path_(std::move(path)), size_(size), fd_(fd), diagnostics_(diagnostics) {}

    ~RecordFile() override {
        for (int attempt = 0; attempt < leaveAttempts; ++attempt) {
            if (attempt > 0) {
                pause();
            }
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                // The last writer: the name goes, unless it is already another file's.
                const Descriptor folderFd(
                    ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                const std::string name = nameOf(path_);
                if (folderFd.valid() && stillNamed(folderFd.get(), name, fd_)) {
                    ::unlinkat(folderFd.get(), name.c_str(), 0);
                }
                break;
            }
        }
        ::close(fd_);
    }

    void write(const void* bytes) override {
        struct stat info {};
        if (::fstat(fd_, &info) == 0 && info.st_nlink == 0) {
            rejoin();
        } else if (info.st_size != static_cast<off_t>(size_)) {
            [[maybe_unused]] const int whole = ::ftruncate(fd_, static_cast<off_t>(size_));
        }
        writeAllAt(fd_, static_cast<const char*>(bytes), size_);
    }

  private:
    // The name was removed behind this writer's back: it is made again, or joined when
    // another writer has made it again first.
    void rejoin() {
        std::string why;
        const int fd = joinRecord(path_, size_, why);
        if (fd < 0) {
            if (!told_ && diagnostics_ != nullptr) {
                std::fprintf(diagnostics_,
                             "quenvor: the shared record %s cannot be made again: %s\n",
                             path_.c_str(), why.c_str());
            }
            told_ = true;
            return;  // written on into the file readers no longer find
        }
        ::close(fd_);
        fd_ = fd;
        told_ = false;
    }

    std::string path_;
    std::size_t size_;
    int fd_;
    std::FILE* diagnostics_;
    bool told_ = false;
};

}  // namespace

LinuxSharedMemory::LinuxSharedMemory(std::string runtimeFolder, std::string fallbackFolder,
                                     std::FILE* diagnostics)
    : runtimeFolder_(std::move(runtimeFolder)),
      fallbackFolder_(std::move(fallbackFolder)),
      diagnostics_(diagnostics) {}

std::string LinuxSharedMemory::userRuntimeFolder() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (folder == nullptr || folder[0] != '/' || ::stat(folder, &info) != 0 ||
        !S_ISDIR(info.st_mode)) {
        return std::string();
    }
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string LinuxSharedMemory::pathOf(const char* name) const {
    if (!runtimeFolder_.empty()) {
        return (runtimeFolder_ == "/" ? "" : runtimeFolder_) + '/' + name;
    }
    return fallbackFolder_ + '/' + name + '-' + std::to_string(::geteuid());
}

std::unique_ptr<SharedSection> LinuxSharedMemory::create(const char* name, std::size_t size) {
    const std::string path = pathOf(name);
    std::string why;
    const int fd = joinRecord(path, size, why);
    if (fd < 0) {
        if (diagnostics_ != nullptr) {
            std::fprintf(diagnostics_, "quenvor: the shared record is not published: %s: %s\n",
                         path.c_str(), why.c_str());
        }
        return nullptr;
    }
    return std::make_unique<RecordFile>(path, size, fd, diagnostics_);
}

LinuxSharedMemory::Reading LinuxSharedMemory::read(const char* name, void* bytes, std::size_t size,
                                                   std::string& why) const {
    const Descriptor fd(
        ::open(pathOf(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT) {
            return Reading::Missing;
        }
        why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return Reading::Unusable;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "it is not a regular file";
        return Reading::Unusable;
    }
    if (info.st_uid != ::geteuid()) {
        why = "it belongs to another user";
        return Reading::Unusable;
    }
    if (info.st_size != static_cast<off_t>(size)) {
        why = "it has " + std::to_string(info.st_size) + " bytes, not " + std::to_string(size);
        return Reading::Unusable;
    }
    auto* out = static_cast<char*>(bytes);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd.get(), out + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "it was shortened while it was read";
            return Reading::Unusable;
        }
        got += static_cast<std::size_t>(n);
    }
    // Free for the exclusive lock: no writer holds the record. Closing lets it go again.
    return ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 ? Reading::Stale : Reading::Live;
}
