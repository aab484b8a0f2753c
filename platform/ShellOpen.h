#pragma once

#include <functional>
#include <string>

// Hands a document to the program the desktop opens its kind of file with.
class ShellOpen {
  public:
    virtual ~ShellOpen() = default;

    // Opens the file at path without waiting for it. finished runs once the opener is
    // known to have succeeded (true) or failed (false): at once when it cannot be
    // started, or later, from the message loop, when it reports failure.
    virtual void open(const std::string& path, std::function<void(bool succeeded)> finished) = 0;
};
