#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Diagnostics.h"

// Keeps every line told, in order.
class FakeDiagnostics : public Diagnostics {
  public:
    void tell(std::string_view line) override { lines.emplace_back(line); }

    std::vector<std::string> lines;
};
