#include "platform/linux/AttributeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/linux/PosixFile.h"

namespace {

constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// The file at path opened for reading when it is a regular file, else -1. Sysfs and procfs
// files are regular files; anything but a regular file counts as absent.
int openRegularFile(const char* path) {
    struct stat info {};
    return openRegular(AT_FDCWD, path, O_RDONLY, info).release();
}

// Reads the open fd into out, at most maxBytes, and closes it: the bytes read, or -1 with
// errno set (0 for a file longer than maxBytes). One byte more than allowed tells a file
// that is too long from one that fits. A read that returns less than it was offered has
// reached the end of the file: sysfs gives the whole value at once, so one read call is the
// rule. The bytes land in a buffer on the stack first, so that only what was read is copied.
long readAndClose(int fd, std::size_t maxBytes, std::string& out) {
    char stackBuffer[8193];
    std::string heapBuffer;
    char* buffer = stackBuffer;
    if (maxBytes + 1 > sizeof stackBuffer) {
        heapBuffer.resize(maxBytes + 1);
        buffer = heapBuffer.data();
    }
    const std::size_t size = maxBytes + 1;
    std::size_t used = 0;
    int error = 0;
    while (used < size) {
        const ssize_t got = ::read(fd, buffer + used, size - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        const std::size_t offered = size - used;
        used += static_cast<std::size_t>(got);
        if (static_cast<std::size_t>(got) < offered) {
            break;
        }
    }
    ::close(fd);
    if (error != 0 || used > maxBytes) {
        errno = error;
        return -1;
    }
    out.assign(buffer, used);
    return static_cast<long>(used);
}

}  // namespace

bool readBoundedFile(const char* path, std::size_t maxBytes, std::string& out) {
    out.clear();
    const int fd = openRegularFile(path);
    return fd >= 0 && readAndClose(fd, maxBytes, out) >= 0;
}

bool readAttributeAt(int folderFd, const char* path, std::size_t maxBytes, std::string& out) {
    out.clear();
    const int fd = ::openat(folderFd, path, readFlags);
    if (fd < 0) {
        return false;
    }
    const long got = readAndClose(fd, maxBytes, out);
    if (got == 0) {
        errno = 0;  // nothing read: no value
    }
    return got > 0;
}

bool readFileStart(const char* path, std::size_t maxBytes, std::string& out, bool& complete) {
    out.clear();
    complete = false;
    const int fd = openRegularFile(path);
    if (fd < 0) {
        return false;
    }
    // One byte more than allowed tells a file that is too long from one that fits.
    out.resize(maxBytes + 1);
    std::size_t used = 0;
    bool ok = true;
    while (used < out.size()) {
        const ssize_t got = ::read(fd, out.data() + used, out.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (!ok) {
        out.clear();
        return false;
    }
    complete = used <= maxBytes;
    out.resize(complete ? used : maxBytes);
    return true;
}

std::string_view attributeValue(std::string_view fileText) {
    if (!fileText.empty() && fileText.back() == '\n') {
        fileText.remove_suffix(1);
    }
    return fileText;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end) {
        return std::nullopt;
    }
    return value;
}
