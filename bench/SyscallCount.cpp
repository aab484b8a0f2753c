#include "SyscallCount.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The syscall stops (two per call) of a traced child between its two SIGSTOPs.
long tracedStops(const std::function<void()>& work, int runs) {
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            ::_exit(1);
        }
        ::raise(SIGSTOP);  // counting starts when the tracer lets this stop go
        for (int i = 0; i < runs; ++i) {
            work();
        }
        ::raise(SIGSTOP);  // and ends here
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        ::waitpid(child, &status, 0);
        return -1;
    }
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    long stops = 0;
    bool counting = true;
    while (counting) {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) != 0 ||
            ::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
            return -1;
        }
        if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
            ++stops;  // one at entry, one at exit
        } else if (WSTOPSIG(status) == SIGSTOP) {
            counting = false;
        }
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return stops;
}

}  // namespace

double systemCallsPerRun(const std::function<void()>& work, int runs) {
    work();  // once untraced: first-use allocations and caches are not the steady state
    // The two raise() calls make calls of their own: measured with no work and taken off.
    const long frame = tracedStops([] {}, 1);
    const long stops = tracedStops(work, runs);
    if (frame < 0 || stops < 0) {
        return -1;
    }
    return static_cast<double>(stops - frame) / 2.0 / runs;
}
