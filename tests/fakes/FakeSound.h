#pragma once

#include <string>
#include <vector>

#include "platform/Sound.h"

// Records the files asked for.
class FakeSound : public Sound {
  public:
    std::vector<std::string> played;

    void playFile(const char* path) override { played.emplace_back(path); }
};
