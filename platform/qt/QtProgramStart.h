#pragma once

#include "platform/ProgramStart.h"

// The program start port on QProcess: startDetached, or a QProcess of its own for a
// watched program, deleted once the program has ended.
class QtProgramStart : public ProgramStart {
  public:
    bool start(const std::string& program, const std::vector<std::string>& arguments) override;
    void run(const std::string& program, const std::vector<std::string>& arguments,
             std::function<void(const ProgramEnd&)> ended) override;
};
