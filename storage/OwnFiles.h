#pragma once

#include <string>

// The path of one of the program's own files, which all lie in the executable's folder.
std::string pathBesideExecutable(const char* fileName);
