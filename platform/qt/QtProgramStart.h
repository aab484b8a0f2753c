#pragma once

#include "platform/ProgramStart.h"

// The program start port on QProcess::startDetached.
class QtProgramStart : public ProgramStart {
  public:
    bool start(const std::string& program, const std::vector<std::string>& arguments) override;
};
