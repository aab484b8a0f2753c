/*
 * Logs program starts in order instead of launching anything. A start refused through fails leaves
 * no entry, so started holds just the successful ones.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/ProgramStart.h"

// Records the programs started; fails while fails is set.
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

    bool start(const std::string& program, const std::vector<std::string>& arguments) override {
        if (fails) {
            return false;
        }
        started.push_back({program, arguments});
        return true;
    }
};
