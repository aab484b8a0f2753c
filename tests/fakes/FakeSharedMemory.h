/*
 * Keeps sections as byte vectors in a map, so a test can read what was published by name. A
 * section writes into the map's vector and must not outlive this object.
 */
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/SharedMemory.h"

// Sections held in this process: what a reader would see is in sections[name].
class FakeSharedMemory : public SharedMemory {
  public:
    bool createFails = false;
    std::map<std::string, std::vector<unsigned char>> sections;

    std::unique_ptr<SharedSection> create(const char* name, std::size_t size) override {
        if (createFails) {
            return nullptr;
        }
        std::vector<unsigned char>& bytes = sections[name];
        // Creating a name again resets its bytes to zeros of the new size.
        bytes.assign(size, 0);
        return std::make_unique<Section>(bytes);
    }

  private:
    class Section : public SharedSection {
      public:
        explicit Section(std::vector<unsigned char>& bytes) : bytes_(bytes) {}
        // The source must hold as many bytes as the section was created with, since that many are
        // copied.
        void write(const void* bytes) override { std::memcpy(bytes_.data(), bytes, bytes_.size()); }

      private:
        std::vector<unsigned char>& bytes_;
    };
};
