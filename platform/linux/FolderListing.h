#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry of a folder: its name, its kind as the folder's listing tells it (DT_REG,
// DT_DIR, DT_LNK, DT_UNKNOWN, ... of <dirent.h>) and its inode number, "." and ".." left out.
struct FolderEntry {
    std::string name;
    unsigned char type;
    std::uint64_t inode = 0;
};

// Lists the folder at path in the least system calls (open, one getdents64 per buffer-full
// and the one that finds the end, close). False when it cannot be read; a FIFO or a file in
// its place is no folder and never blocks. With folderFd, path is relative to that open
// folder.
bool listFolder(const std::string& path, std::vector<FolderEntry>& entries);
bool listFolderAt(int folderFd, const char* path, std::vector<FolderEntry>& entries);

// Lists the folder open as fd from its start (one getdents64 per buffer-full and the one
// that finds the end), leaving fd open. False when it cannot be read.
bool listOpenFolder(int fd, std::vector<FolderEntry>& entries);
