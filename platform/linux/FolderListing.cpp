/*
 * Lists folders by reading getdents64 records into a stack buffer; the by-path calls open a
 * descriptor and hand it to listOpenFolder, which collects entries until the kernel reports the
 * end.
 */
#include "platform/linux/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

#include "platform/linux/PosixFile.h"

bool listOpenFolder(int fd, std::vector<FolderEntry>& entries) {
    entries.clear();
    entries.reserve(16);  // a class folder's supplies, a supply's files grow it once or twice
    // Aligned because the records are read in place as dirent64.
    alignas(dirent64) char buffer[16384];
    while (true) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A listing that fails midway is emptied, so no partial result is returned.
            entries.clear();
            return false;
        }
        if (got == 0) {
            return true;
        }
        for (ssize_t offset = 0; offset < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                entries.push_back({std::string(name), entry->d_type, entry->d_ino});
            }
            // Records vary in length with their names, so the step is d_reclen, not
            // sizeof(dirent64).
            offset += entry->d_reclen;
        }
    }
}

bool listFolderAt(int folderFd, const char* path, std::vector<FolderEntry>& entries) {
    entries.clear();
    const UniqueFd fd(::openat(folderFd, path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    return fd.valid() && listOpenFolder(fd.get(), entries);
}

bool listFolder(const std::string& path, std::vector<FolderEntry>& entries) {
    return listFolderAt(AT_FDCWD, path.c_str(), entries);
}
