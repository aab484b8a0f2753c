#pragma once

#include <string>
#include <vector>

// Starts another program of the system's own, without waiting for it.
class ProgramStart {
  public:
    virtual ~ProgramStart() = default;

    // Starts program (a path, or a name looked up on PATH) with arguments, detached: it
    // outlives this process. False when it cannot be started.
    virtual bool start(const std::string& program, const std::vector<std::string>& arguments) = 0;
};
