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
        bytes.assign(size, 0);
        return std::make_unique<Section>(bytes.data());
    }

    std::unique_ptr<SharedSection> openForReading(const char* name, std::size_t) override {
        const auto found = sections.find(name);
        return found == sections.end() ? nullptr : std::make_unique<Section>(found->second.data());
    }

  private:
    class Section : public SharedSection {
      public:
        explicit Section(unsigned char* data) : data_(data) {}
        void* data() override { return data_; }

      private:
        unsigned char* data_;
    };
};
