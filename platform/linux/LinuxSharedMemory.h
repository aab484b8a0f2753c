#pragma once

#include <string>

#include "platform/Diagnostics.h"
#include "platform/SharedMemory.h"

// Named sections as files of the user's runtime folder ($XDG_RUNTIME_DIR/<name>, a tmpfs
// that only the user can enter) or, without one, as POSIX shared memory objects named
// "/<name>-<uid>" (the files /dev/shm/<name>-<uid>).
//
// - A new file has mode 0600 and is all zero; it gets its name only once it has its full
//   size, allocated (never a sparse file, so that a full folder is found at once), so that
//   no one sees it part-made. One that cannot be made for want of room is tried again at
//   every write.
// - An existing file is joined only when it is a regular file of the current user that a
//   running writer holds and that is private to the user (one shortened behind its writers'
//   backs is made whole). A symlink, a pipe, a device or another user's file is never
//   written, read or waited on. A file of the user's that no writer holds is left over (by a
//   crash, or by something else): it is removed and made again, all zero.
// - Every writer holds a shared flock on the file while it runs. One that leaves and can take
//   the exclusive lock is the last, and removes the name. A reader that can take the
//   exclusive lock knows that no writer runs: the record is left from one that ended without
//   leaving (a crash, SIGKILL).
// - The record is written with pwrite, never through a mapping: a file shortened behind the
//   writer's back is made whole at the next write instead of killing it with SIGBUS, and
//   one whose name was removed is made again.
class LinuxSharedMemory : public SharedMemory {
  public:
    // runtimeFolder: the user's runtime folder, empty without one (then fallbackFolder, with
    // names ending in "-<uid>"). diagnostics: where the messages about a section that cannot
    // be used go, one at the start of each failure streak and one when it works again (null:
    // nowhere).
    explicit LinuxSharedMemory(std::string runtimeFolder = userRuntimeFolder(),
                               std::string fallbackFolder = "/dev/shm",
                               Diagnostics* diagnostics = nullptr);

    std::unique_ptr<SharedSection> create(const char* name, std::size_t size) override;

    enum class Reading {
        Missing,   // no file of that name
        Unusable,  // something no writer makes (why says what)
        Stale,     // a record that no running writer holds
        Live,      // the record of a running writer
    };

    // Reads size bytes of a section once, without waiting and without following a symlink.
    Reading read(const char* name, void* bytes, std::size_t size, std::string& why) const;

    // The file that holds a section.
    std::string pathOf(const char* name) const;

    // $XDG_RUNTIME_DIR when it is an absolute path to a folder; empty otherwise.
    static std::string userRuntimeFolder();

  private:
    std::string runtimeFolder_;
    std::string fallbackFolder_;
    Diagnostics* diagnostics_;
};
