#pragma once

#include <string>
#include <vector>

// One entry of a folder: its name and its kind as the folder's listing tells it (DT_REG,
// DT_DIR, DT_LNK, DT_UNKNOWN, ... of <dirent.h>), "." and ".." left out.
struct FolderEntry {
    std::string name;
    unsigned char type;
};

// Lists the folder at path in the least system calls (open, one getdents64 per buffer-full
// and the one that finds the end, close). False when it cannot be read; a FIFO or a file in
// its place is no folder and never blocks.
bool listFolder(const std::string& path, std::vector<FolderEntry>& entries);
