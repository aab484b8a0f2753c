#pragma once

#include <cstddef>
#include <memory>

// A named memory section that other processes of the same user open by its name.
class SharedSection {
  public:
    virtual ~SharedSection() = default;  // unmaps, and removes the name when it made it

    virtual void* data() = 0;  // the mapped bytes, size as asked
};

class SharedMemory {
  public:
    virtual ~SharedMemory() = default;

    // Creates the section, or uses an existing one when it belongs to the current user and
    // has exactly size bytes; null otherwise. A new section reads as zero bytes.
    virtual std::unique_ptr<SharedSection> create(const char* name, std::size_t size) = 0;

    // Opens an existing section for reading, with the same checks; null when there is none.
    virtual std::unique_ptr<SharedSection> openForReading(const char* name, std::size_t size) = 0;
};
