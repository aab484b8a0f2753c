#pragma once

#include <string>

// Where the program's own files live. Settings and log are the user's: "qvconfig.dat" in
// the "quenvor" folder of the user's configuration folder, "quenvorlog.txt" in the
// "quenvor" folder of the user's state folder (empty paths when the user has no such
// folder). The help file is the program's: beside the executable (a build folder) or in
// "../share/quenvor" from it (an installed program).
std::string settingsFilePath();
std::string logFileLocation();
std::string helpFilePath();

// The battery history's database and its report, in the "quenvor" folder of the user's
// state folder (empty without one).
std::string historyFilePath();
std::string batteryReportPath();

// Builds logFilePath, and removes what an interrupted save of the settings or the log left
// behind. Called once at start-up.
void setUpOwnFiles();
