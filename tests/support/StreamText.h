#pragma once

#include <cstdio>
#include <string>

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
