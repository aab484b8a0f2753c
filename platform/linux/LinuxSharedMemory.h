#pragma once

#include <string>

#include "platform/SharedMemory.h"

// Named sections as POSIX shared memory objects "/<prefix><name>", made with mode 0600 so
// that only the same user reads them. An existing object is used only when it belongs to
// the current user, is a plain object and has exactly the size asked for. Destroying a
// section made or joined for writing removes its name, so that readers can tell that no monitor
// runs (with two monitors, the name goes with the first that ends); a reader that has it mapped
// keeps the last bytes. The prefix lets tests use names of their own.
class LinuxSharedMemory : public SharedMemory {
  public:
    explicit LinuxSharedMemory(std::string prefix = "");

    std::unique_ptr<SharedSection> create(const char* name, std::size_t size) override;
    std::unique_ptr<SharedSection> openForReading(const char* name, std::size_t size) override;

    // The object's name for a section name.
    std::string objectName(const char* name) const;

  private:
    std::string prefix_;
};
