#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

// Runs work in a child process and returns the text it produced, or nothing when it did
// not finish within limit (the child is then killed). A test of code that might block for
// good fails this way instead of hanging the whole run.
std::optional<std::string> runWithin(std::chrono::milliseconds limit,
                                     const std::function<std::string()>& work);
