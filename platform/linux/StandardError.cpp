#include "platform/linux/StandardError.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace {

// Whether fd takes a piece of PIPE_BUF bytes now. A pipe reports room when a whole buffer
// of it is free, which such a piece fits into without waiting; a pipe without a reader
// reports an error instead.
bool hasRoom(int fd) {
    pollfd watched{fd, POLLOUT, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready == 1 && (watched.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0 &&
           (watched.revents & POLLOUT) != 0;
}

}  // namespace

void tellStandardError(std::string_view line, int fd) {
    if (fd < 0) {
        return;
    }
    std::string text(line);
    if (text.empty() || text.back() != '\n') {
        text += '\n';
    }
    const int kept = errno;  // callers report errno after telling
    std::string_view rest = text;
    while (!rest.empty() && hasRoom(fd)) {
        const ssize_t written =
            ::write(fd, rest.data(), std::min<std::size_t>(rest.size(), PIPE_BUF));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    errno = kept;
}
