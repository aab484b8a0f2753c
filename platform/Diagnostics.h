#pragma once

#include <string_view>

// Lines for whoever watches the program's standard error: the cause beside a box, what a
// platform service cannot do. A line is written at once or not at all; it never waits.
class Diagnostics {
  public:
    virtual ~Diagnostics() = default;

    // One line, without its newline.
    virtual void tell(std::string_view line) = 0;
};
