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

#include "platform/linux/PosixFile.h"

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

// Why a file found under the record's name is not used.
std::string refusal(int error) {
    if (error == ELOOP) {
        return "it is a symbolic link";
    }
    if (error == EISDIR || error == EINVAL) {
        return "it is not a regular file";
    }
    return std::strerror(error);
}

// Gives the record at fd exactly size bytes, all of them allocated: a sparse file in a full
// folder would take its bytes only at a write, and that write would fail. False with errno
// set when the folder has no room.
bool allocateWhole(int fd, std::size_t size, off_t current) {
    if (current > static_cast<off_t>(size) && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        return false;
    }
    const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    errno = error;
    return error == 0;
}

// A new record, all zero, locked shared, named only once it has its size. -1 with errno
// set when that fails; EEXIST when another writer named one first.
int makeRecord(int folderFd, const std::string& folder, const std::string& name, std::size_t size) {
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const bool made = ::fchmod(fd, 0600) == 0 && allocateWhole(fd, size, 0) &&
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
// descriptor, or -1 with why set, and refused telling whether what stands at the name is
// never to be used (else the record could not be made or opened now, and may be later).
int joinRecord(const std::string& path, std::size_t size, std::string& why, bool& refused) {
    refused = false;
    const std::string folder = folderOf(path);
    const std::string name = nameOf(path);
    const UniqueFd folderFd = openFolder(folder);
    if (!folderFd.valid()) {
        why = std::strerror(errno);
        return -1;
    }
    for (int attempt = 0; attempt < joinAttempts; ++attempt) {
        if (attempt > 0) {
            pause();
        }
        struct stat info {};
        UniqueFd fd = openRegular(folderFd.get(), name.c_str(), O_RDWR | O_NOFOLLOW, info);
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
            why = refusal(errno);
            refused = errno == ELOOP || errno == EISDIR || errno == EINVAL;
            return -1;
        }
        if (info.st_uid != ::geteuid()) {
            why = "it belongs to another user";
            refused = true;
            return -1;
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            // No writer holds it: left over by one that ended without leaving (a crash), or
            // not made by a writer at all. Made again, so that its bytes are never taken
            // for a running writer's and no one who had it open shares the new one.
            if (stillNamed(folderFd.get(), name.c_str(), fd.get())) {
                ::unlinkat(folderFd.get(), name.c_str(), 0);
            }
            continue;
        }
        if ((info.st_mode & 077) != 0) {
            why = "it is open to other users";
            refused = true;
            return -1;
        }
        if (!allocateWhole(fd.get(), size, info.st_size)) {
            // A running writer's record (perhaps shortened behind its back) has no room.
            why = std::strerror(errno);
            return -1;
        }
        if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 ||
            !stillNamed(folderFd.get(), name.c_str(), fd.get())) {
            continue;  // a writer is leaving or a reader is looking, or it has just gone
        }
        return fd.release();
    }
    why = "another process keeps it locked";
    refused = true;
    return -1;
}

// A writer's record. One that could not be made (no room in the folder) or whose name was
// removed behind its back is made again, or joined, at the next write. The first failure
// of a streak is said once, and so is the write that works again.
class RecordFile : public SharedSection {
  public:
    RecordFile(std::string path, std::size_t size, UniqueFd fd, Diagnostics* diagnostics)
        : path_(std::move(path)), size_(size), fd_(std::move(fd)), diagnostics_(diagnostics) {}

    ~RecordFile() override {
        for (int attempt = 0; fd_.valid() && attempt < leaveAttempts; ++attempt) {
            if (attempt > 0) {
                pause();
            }
            if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
                // The last writer: the name goes, unless it is already another file's.
                const UniqueFd folderFd = openFolder(folderOf(path_));
                const std::string name = nameOf(path_);
                if (folderFd.valid() && stillNamed(folderFd.get(), name.c_str(), fd_.get())) {
                    ::unlinkat(folderFd.get(), name.c_str(), 0);
                }
                break;
            }
        }
    }

    void write(const void* bytes) override {
        struct stat info {};
        bool named = true;
        if (!fd_.valid() || (::fstat(fd_.get(), &info) == 0 && info.st_nlink == 0)) {
            named = rejoin();
            if (!fd_.valid()) {
                return;
            }
        } else if (info.st_size != static_cast<off_t>(size_) &&
                   !allocateWhole(fd_.get(), size_, info.st_size)) {
            failed(std::strerror(errno));
            return;
        }
        if (!writeAllAt(fd_.get(), bytes, size_, 0)) {
            failed(std::strerror(errno));
            return;
        }
        if (named && failing_) {
            tell("quenvor: the shared record is published: " + path_);
        }
        failing_ = failing_ && !named;
    }

    void failed(const std::string& why) {
        if (!failing_) {
            tell("quenvor: the shared record is not published: " + path_ + ": " + why);
        }
        failing_ = true;
    }

  private:
    // Makes the record again, or joins it when another writer has made it again first;
    // false when neither works now. Meanwhile a writer whose name was removed writes on
    // into the file readers no longer find.
    bool rejoin() {
        std::string why;
        bool refused = false;
        UniqueFd fd(joinRecord(path_, size_, why, refused));
        if (!fd.valid()) {
            failed(why);
            return false;
        }
        fd_ = std::move(fd);
        return true;
    }

    void tell(const std::string& line) const {
        if (diagnostics_ != nullptr) {
            diagnostics_->tell(line);
        }
    }

    std::string path_;
    std::size_t size_;
    UniqueFd fd_;
    Diagnostics* diagnostics_;
    bool failing_ = false;
};

}  // namespace

LinuxSharedMemory::LinuxSharedMemory(std::string runtimeFolder, std::string fallbackFolder,
                                     Diagnostics* diagnostics)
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
    bool refused = false;
    UniqueFd fd(joinRecord(path, size, why, refused));
    if (refused) {
        if (diagnostics_ != nullptr) {
            diagnostics_->tell("quenvor: the shared record is not published: " + path + ": " + why);
        }
        return nullptr;
    }
    const bool made = fd.valid();
    auto record = std::make_unique<RecordFile>(path, size, std::move(fd), diagnostics_);
    if (!made) {
        record->failed(why);  // no room now: tried again at every write
    }
    return record;
}

LinuxSharedMemory::Reading LinuxSharedMemory::read(const char* name, void* bytes, std::size_t size,
                                                   std::string& why) const {
    struct stat info {};
    const UniqueFd fd = openRegular(AT_FDCWD, pathOf(name).c_str(), O_RDONLY | O_NOFOLLOW, info);
    if (!fd.valid()) {
        if (errno == ENOENT) {
            return Reading::Missing;
        }
        why = refusal(errno);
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
    const ssize_t got = readAllAt(fd.get(), bytes, size, 0);
    if (got < 0 || static_cast<std::size_t>(got) < size) {
        why = got < 0 ? std::strerror(errno) : "it was shortened while it was read";
        return Reading::Unusable;
    }
    // Free for the exclusive lock: no writer holds the record. Closing lets it go again.
    return ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 ? Reading::Stale : Reading::Live;
}
