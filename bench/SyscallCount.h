#pragma once

#include <functional>

// The system calls that work makes, counted by tracing a child process with ptrace: every
// call of the process counts (file reads, memory mapping, anything), not only those this
// project makes itself. Returns calls per run of work over runs runs, or -1 when tracing is
// not allowed here.
double systemCallsPerRun(const std::function<void()>& work, int runs);
