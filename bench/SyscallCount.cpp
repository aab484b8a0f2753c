/*
 * Counts system calls by forking a child that traces the calling thread of its own parent. The
 * child seizes the thread, releases it through one pipe and counts the entries between the two
 * marker calls that the thread makes around its runs; the total comes back through a second pipe.
 * The total is then divided by the number of runs.
 */
#include "SyscallCount.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The marker that opens and closes the counted stretch: a call no work makes.
long marker() {
    return ::syscall(SYS_getppid);
}

// In the tracer: the system call entries of thread between two markers, or -1.
long countEntries(pid_t thread, int ready) {
    if (::ptrace(PTRACE_SEIZE, thread, nullptr, PTRACE_O_TRACESYSGOOD) != 0) {
        return -1;
    }
    int status = 0;
    // Seizing does not stop the thread, and PTRACE_SYSCALL needs a stopped one: hence the
    // interrupt and the wait. __WALL makes the wait accept a thread of any kind.
    if (::ptrace(PTRACE_INTERRUPT, thread, nullptr, nullptr) != 0 ||
        ::waitpid(thread, &status, __WALL) != thread) {
        return -1;
    }
    if (::ptrace(PTRACE_SYSCALL, thread, nullptr, nullptr) != 0) {
        return -1;
    }
    // Sent only once system call stops are on, so that the thread cannot pass its first marker
    // unseen.
    const char go = 1;
    if (::write(ready, &go, 1) != 1) {
        return -1;
    }
    long entries = 0;
    int markers = 0;
    while (markers < 2) {
        if (::waitpid(thread, &status, __WALL) != thread || !WIFSTOPPED(status)) {
            return -1;
        }
        int signal = 0;
        // PTRACE_O_TRACESYSGOOD sets bit 0x80 in system call stops, which tells them from a real
        // SIGTRAP.
        if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            // A call stops the thread at its entry and again at its exit; only entries count, so
            // two runs of three reads give 6, not 12.
            if (::ptrace(PTRACE_GET_SYSCALL_INFO, thread, sizeof info, &info) > 0 &&
                info.op == PTRACE_SYSCALL_INFO_ENTRY) {
                if (info.entry.nr == SYS_getppid) {
                    ++markers;
                } else if (markers == 1 && info.entry.nr != SYS_futex) {
                    ++entries;
                }
            }
        } else if (status >> 16 == 0) {
            signal = WSTOPSIG(status);  // a signal for the thread: delivered as it came
        }
        if (markers < 2 && ::ptrace(PTRACE_SYSCALL, thread, nullptr, signal) != 0) {
            return -1;
        }
    }
    ::ptrace(PTRACE_DETACH, thread, nullptr, nullptr);
    return entries;
}

// The calls of runs runs of work on this thread, or -1.
long tracedCalls(const std::function<void()>& work, int runs) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return -1;
    }
    int results[2];
    if (::pipe(results) != 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return -1;
    }
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
    const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
    const pid_t tracer = ::fork();
    if (tracer < 0) {
        return -1;
    }
    if (tracer == 0) {
        ::close(pipeFds[0]);
        ::close(results[0]);
        const long entries = countEntries(self, pipeFds[1]);
        (void)!::write(results[1], &entries, sizeof entries);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    ::close(results[1]);
    char go = 0;
    // An end of file instead of the byte means that the tracer gave up: work is then not run. It
    // can arrive only because this process has closed its own write end.
    const bool traced = ::read(pipeFds[0], &go, 1) == 1;
    ::close(pipeFds[0]);
    if (traced) {
        marker();
        for (int i = 0; i < runs; ++i) {
            work();
        }
        marker();
    }
    long entries = -1;
    if (::read(results[0], &entries, sizeof entries) != sizeof entries) {
        entries = -1;
    }
    ::close(results[0]);
    int status = 0;
    ::waitpid(tracer, &status, 0);
    return traced ? entries : -1;
}

}  // namespace

double systemCallsPerRun(const std::function<void()>& work, int runs) {
    work();  // once untraced: first-use allocations and caches are not the steady state
    const long calls = tracedCalls(work, runs);
    return calls < 0 ? -1 : static_cast<double>(calls) / runs;
}
