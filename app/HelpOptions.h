#pragma once

#include <string>

// The two options that print a text and end the program instead of opening its window:
// --help (the usage) and --version. Any other argument follows the rule of the switches
// (/R, /M) and is left to them. Returns the text for standard output, the one of the first
// such option, or an empty text when neither was given.
std::string helpOrVersionText(int argc, const char* const* argv);
