#pragma once

#include <functional>

// The system calls that work makes on this thread, counted by a tracer process that the
// benchmark forks and that traces this thread with ptrace while work runs here, in this
// process with all its threads and state: every call of the thread counts (file reads,
// memory mapping, waits for Qt's drawing threads, anything), not only those this project
// makes itself; the calls of other threads do not, nor futex calls (the waits on Qt's
// drawing threads, whose number depends on how the threads happened to run). Returns calls
// per run of work over runs runs, or -1 when tracing is not allowed here.
double systemCallsPerRun(const std::function<void()>& work, int runs);
