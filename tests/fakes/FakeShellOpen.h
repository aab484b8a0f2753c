#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ShellOpen.h"

// Records the files handed over; the test finishes each opening when it likes.
class FakeShellOpen : public ShellOpen {
  public:
    std::vector<std::string> opened;
    std::vector<std::function<void(bool)>> pending;

    void open(const std::string& path, std::function<void(bool)> finished) override {
        opened.push_back(path);
        pending.push_back(std::move(finished));
    }
};
