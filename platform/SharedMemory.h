#pragma once

#include <cstddef>
#include <memory>

// A named record of fixed size that other processes of the same user read by its name.
// Several writers may share one name; the name stays while any of them runs.
class SharedSection {
  public:
    virtual ~SharedSection() = default;  // leaves it; the last writer to leave removes the name

    // Replaces the whole record (as many bytes as the section has) for its readers.
    virtual void write(const void* bytes) = 0;
};

class SharedMemory {
  public:
    virtual ~SharedMemory() = default;

    // Creates the section, or joins the one that other running writers use, when it belongs
    // to the current user and has exactly size bytes; null when there is no usable one. A new
    // section reads as zero bytes.
    virtual std::unique_ptr<SharedSection> create(const char* name, std::size_t size) = 0;
};
