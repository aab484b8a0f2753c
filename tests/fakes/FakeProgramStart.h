#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ProgramStart.h"

// Records the programs started; fails while fails is set. A watched program ends when the
// test calls its entry of pending.
class FakeProgramStart : public ProgramStart {
  public:
    struct Started {
        std::string program;
        std::vector<std::string> arguments;
        // Lets a test compare a whole list of starts, arguments included, in one expectation.
        bool operator==(const Started&) const = default;
    };
    std::vector<Started> started;
    bool fails = false;
    std::vector<std::function<void(const ProgramEnd&)>> pending;

    bool start(const std::string& program, const std::vector<std::string>& arguments) override {
        if (fails) {
            return false;
        }
        started.push_back({program, arguments});
        return true;
    }

    void run(const std::string& program, const std::vector<std::string>& arguments,
             std::function<void(const ProgramEnd&)> ended) override {
        if (fails) {
            ended(ProgramEnd{});
            return;
        }
        started.push_back({program, arguments});
        pending.push_back(std::move(ended));
    }
};
