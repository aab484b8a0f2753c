#pragma once

#include <string>
#include <vector>

// Records the file calls (open, fstat, read, getdents64, close) that the code under test
// makes on paths under a folder, while the recorder lives. The test binary is linked with
// the linker's --wrap for these functions, so every call of the system's code passes here
// on its way to the C library.
class FileCallRecorder {
  public:
    struct Call {
        std::string op;    // "open", "fstat", "read", "getdents64", "close"
        std::string path;  // relative to the folder; "." for the folder itself
        long result;       // the call's return value (-1 on failure)
    };

    explicit FileCallRecorder(std::string folder);
    ~FileCallRecorder();
    FileCallRecorder(const FileCallRecorder&) = delete;
    FileCallRecorder& operator=(const FileCallRecorder&) = delete;

    // The calls of op on path; with path empty, on any path.
    int count(const std::string& op, const std::string& path = {}) const;
    // Opens that failed.
    std::vector<std::string> failedOpens() const;

    std::vector<Call> calls;
};
