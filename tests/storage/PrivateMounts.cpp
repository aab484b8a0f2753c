/*
 * Runs a test body in a forked child with mounts of its own and provides the mount, bind and fill
 * steps such a body uses. The child enters the namespaces, runs the body, writes its text to a
 * pipe and leaves with an exit code; the parent reads the pipe to its end, reaps the child and
 * joins code and text into the result.
 */
#include "PrivateMounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// Differs from 0 and 1, the codes for a body that passed or failed, so the parent can tell a
// refused namespace from a failed test.
constexpr int cannotExitCode = 77;

// Reads errno, so it has to follow the failing call before anything else can change it.
std::string failure(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool writeProcFile(const std::string& path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    // The stream buffers, so a refusal by the kernel may show only when close flushes the text;
    // the state is tested after that.
    file.close();
    return static_cast<bool>(file);
}

// In the child: the namespaces, or why there are none.
std::string enterPrivateMounts() {
    // Taken before unshare: inside a new user namespace without maps the process sees only the
    // overflow ids, and the maps need the outer ones.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER)) != 0) {
        return failure("unshare");
    }
    // The order matters: without root, the kernel accepts gid_map only after setgroups is denied.
    // For user 1000 the line "0 1000 1" makes that one user root inside.
    if (uid != 0 && (!writeProcFile("/proc/self/setgroups", "deny") ||
                     !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                     !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))) {
        return "cannot map the user into its namespace";
    }
    // The copied mounts may still be shared with the machine's; private ones pass no mount back.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return failure("making the mounts private");
    }
    return std::string();
}

}  // namespace

PrivateMountsResult inPrivateMounts(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        return {true, failure("pipe")};
    }
    // Text waiting in stdio buffers would be copied by fork and could come out twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {true, failure("fork")};
    }
    if (child == 0) {
        ::close(channel[0]);
        std::string text = enterPrivateMounts();
        int code = cannotExitCode;
        if (text.empty()) {
            text = body();
            code = text.empty() ? 0 : 1;
        }
        [[maybe_unused]] const ssize_t written = ::write(channel[1], text.data(), text.size());
        ::_exit(code);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[4096];
    // Reading comes before waitpid, since a child with more text than the pipe holds would block
    // in write while the parent waited for it.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == cannotExitCode) {
        return {true, "no private mount namespace here: " + text};
    }
    if (!WIFEXITED(status)) {
        return {false, "the child ended by signal " + std::to_string(WTERMSIG(status))};
    }
    return {false, text};
}

std::string mountTmpfs(const std::string& folder, const std::string& options) {
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0
               ? std::string()
               : failure("mounting a tmpfs on " + folder);
}

std::string remountReadOnly(const std::string& folder, bool wholeFileSystem) {
    // With MS_BIND the remount changes this mount point only; without it the whole file system
    // turns read-only, wherever it is mounted.
    const unsigned long flags = MS_REMOUNT | MS_RDONLY | (wholeFileSystem ? 0 : MS_BIND);
    return ::mount(nullptr, folder.c_str(), nullptr, flags, nullptr) == 0
               ? std::string()
               : failure("remounting " + folder + " read-only");
}

std::string bindOverItself(const std::string& path) {
    return ::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0
               ? std::string()
               : failure("binding " + path);
}

std::string fillUp(const std::string& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return failure("making " + file);
    }
    const std::string page(4096, 'f');
    ssize_t written = 0;
    while ((written = ::write(fd, page.data(), page.size())) > 0) {
    }
    // close may change errno, so the value from write is put back for failure(). Here ENOSPC is
    // the wanted end.
    const int error = errno;
    ::close(fd);
    errno = error;
    return written < 0 && error == ENOSPC ? std::string() : failure("filling " + file);
}
