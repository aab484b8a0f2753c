#pragma once

#include <string>

// The path of one of the program's own files, which all lie in the executable's folder.
std::string pathBesideExecutable(const char* fileName);

// The path of one of the program's installed data files (the help file): in
// ../share/quenvor/ from the executable's folder, where `cmake --install` and the package
// put them.
std::string pathInstalledBesideExecutable(const char* fileName);
