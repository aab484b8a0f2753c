#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/Diagnostics.h"

// Everything written to stream so far (a temporary file that the code under test reports
// into), read from its start.
inline std::string streamText(std::FILE* stream) {
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char buffer[512];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream)) {
        text.append(buffer, got);
    }
    return text;
}

// The diagnostics port writing each line it is told, with its newline, into stream (a
// temporary file that streamText reads back).
class StreamDiagnostics : public Diagnostics {
  public:
    explicit StreamDiagnostics(std::FILE*& stream) : stream_(stream) {}
    void tell(std::string_view line) override {
        std::fwrite(line.data(), 1, line.size(), stream_);
        std::fputc('\n', stream_);
    }

  private:
    std::FILE*& stream_;
};
