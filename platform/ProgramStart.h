#pragma once

#include <functional>
#include <string>
#include <vector>

// How a program that was watched ended.
struct ProgramEnd {
    bool started = false;     // false: it could not be started (not found, not runnable)
    int exitStatus = -1;      // its exit status; -1 when a signal ended it
    std::string errorOutput;  // what it wrote to standard error (its last 4096 bytes)
};

// Starts another program of the system's own, without waiting for it.
class ProgramStart {
  public:
    virtual ~ProgramStart() = default;

    // Starts program (a path, or a name looked up on PATH) with arguments, detached: it
    // outlives this process. False when it cannot be started.
    virtual bool start(const std::string& program, const std::vector<std::string>& arguments) = 0;

    // Starts program as start does, and watches it: ended runs once it has ended, from the
    // message loop (at once when it cannot be started). Its standard output goes where
    // this process's goes.
    virtual void run(const std::string& program, const std::vector<std::string>& arguments,
                     std::function<void(const ProgramEnd&)> ended) = 0;
};
