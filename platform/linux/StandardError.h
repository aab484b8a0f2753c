#pragma once

#include <string_view>

#include "platform/Diagnostics.h"

// Every line the program says on standard error passes here. Standard error may be a pipe
// that nobody reads: a message must never stop the program, so what cannot be written at
// once is dropped rather than waited for.

// Writes line, with a newline added where it has none, to fd (nothing for a negative one)
// as far as it goes without waiting: a piece of at most PIPE_BUF bytes at a time while fd has
// room for it, the rest dropped. A pipe whose reader has gone takes nothing. errno is kept.
void tellStandardError(std::string_view line, int fd = 2);

// The diagnostics port on standard error (or, for a test, on another descriptor).
class StandardErrorLines : public Diagnostics {
  public:
    explicit StandardErrorLines(int fd = 2) : fd_(fd) {}
    void tell(std::string_view line) override { tellStandardError(line, fd_); }

  private:
    int fd_;
};
