// Lines on standard error never wait for a reader: what a pipe cannot take at once is
// dropped. Real pipes stand in for standard error.

#include "platform/linux/StandardError.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// A pipe of one buffer (a page) for the line to go into.
struct SmallPipe {
    SmallPipe() {
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        EXPECT_GE(::fcntl(ends[1], F_SETPIPE_SZ, 4096), 4096);
    }
    ~SmallPipe() {
        for (int end : ends) {
            if (end >= 0) {
                ::close(end);
            }
        }
    }
    // Fills the pipe with bytes until it takes no more, then makes its writing end block
    // again, as a standard error does; what it wrote.
    std::string fill() {
        const int flags = ::fcntl(ends[1], F_GETFL);
        ::fcntl(ends[1], F_SETFL, flags | O_NONBLOCK);
        const std::string piece(4096, 'f');
        std::string filled;
        while (::write(ends[1], piece.data(), piece.size()) > 0) {
            filled += piece;
        }
        ::fcntl(ends[1], F_SETFL, flags);
        return filled;
    }
    // Everything in the pipe now.
    std::string drain() {
        ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }
    int ends[2] = {-1, -1};
};

TEST(StandardError, WhatThePipeCannotTakeAtOnceIsDropped) {
    struct Case {
        const char* situation;
        std::string line;
        bool full;            // the pipe is full before the line comes
        std::string arrives;  // after what filled the pipe
    };
    const Case cases[] = {
        {"line_gets_its_newline", "quenvor: a line", false, "quenvor: a line\n"},
        {"line_with_its_newline", "quenvor: a line\n", false, "quenvor: a line\n"},
        {"full_pipe_takes_nothing", "quenvor: a line", true, ""},
        {"long_line_is_cut_where_the_pipe_is_full", std::string(10000, 'x'), false,
         std::string(4096, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        SmallPipe pipe;
        const std::string filled = c.full ? pipe.fill() : std::string();
        errno = ENOSPC;
        tellStandardError(c.line, pipe.ends[1]);  // a blocking write would hang here
        EXPECT_EQ(errno, ENOSPC) << "the caller's errno is kept";
        EXPECT_EQ(pipe.drain(), filled + c.arrives);
    }
}

TEST(StandardError, PipeWithoutAReaderTakesNothingAndRaisesNoSigpipe) {
    SmallPipe pipe;
    ::close(pipe.ends[0]);
    pipe.ends[0] = -1;
    tellStandardError("quenvor: nobody reads this", pipe.ends[1]);  // SIGPIPE would end the test
    SUCCEED();
}

}  // namespace
