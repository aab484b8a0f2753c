#include "platform/linux/LinuxSharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

class MappedSection : public SharedSection {
  public:
    MappedSection(void* data, std::size_t size, std::string unlinkName)
        : data_(data), size_(size), unlinkName_(std::move(unlinkName)) {}

    ~MappedSection() override {
        ::munmap(data_, size_);
        if (!unlinkName_.empty()) {
            ::shm_unlink(unlinkName_.c_str());
        }
    }

    void* data() override { return data_; }

  private:
    void* data_;
    std::size_t size_;
    std::string unlinkName_;
};

// Whether an existing object may be used: ours, a plain object, of the right size.
bool trustworthy(int fd, std::size_t size) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
           info.st_size == static_cast<off_t>(size);
}

std::unique_ptr<SharedSection> map(int fd, std::size_t size, int protection,
                                   std::string unlinkName) {
    void* data = ::mmap(nullptr, size, protection, MAP_SHARED, fd, 0);
    ::close(fd);  // the mapping keeps the object
    if (data == MAP_FAILED) {
        if (!unlinkName.empty()) {
            ::shm_unlink(unlinkName.c_str());
        }
        return nullptr;
    }
    return std::make_unique<MappedSection>(data, size, std::move(unlinkName));
}

}  // namespace

LinuxSharedMemory::LinuxSharedMemory(std::string prefix) : prefix_(std::move(prefix)) {}

std::string LinuxSharedMemory::objectName(const char* name) const {
    return '/' + prefix_ + name;
}

std::unique_ptr<SharedSection> LinuxSharedMemory::create(const char* name, std::size_t size) {
    const std::string object = objectName(name);
    int fd = ::shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            ::close(fd);
            ::shm_unlink(object.c_str());
            return nullptr;
        }
        return map(fd, size, PROT_READ | PROT_WRITE, object);
    }
    if (errno != EEXIST) {
        return nullptr;
    }
    // Another instance's section, or one left behind: used only when it is ours.
    fd = ::shm_open(object.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    if (!trustworthy(fd, size) || ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return nullptr;
    }
    return map(fd, size, PROT_READ | PROT_WRITE, object);
}

std::unique_ptr<SharedSection> LinuxSharedMemory::openForReading(const char* name,
                                                                 std::size_t size) {
    const int fd = ::shm_open(objectName(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    if (!trustworthy(fd, size)) {
        ::close(fd);
        return nullptr;
    }
    return map(fd, size, PROT_READ, std::string());
}
