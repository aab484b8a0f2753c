#pragma once

#include <string>

#include "platform/WindowHandle.h"

// The log's full path: "quenvorlog.txt" in the user's state folder, built once at start-up
// (setUpOwnFiles).
extern std::string logFilePath;

// Rewrites the log file (logFilePath) from the slot descriptions and the samples still in
// the history; on request (quiet 0) then hands it to the desktop's text editor. Quiet
// (after every sample with auto-logging) shows no box but the one for a file that cannot
// be created, and at most one of those at a time.
void writeLog(WindowHandle window, int quiet);

// The log's text: every line ended by 0x0D 0x0A; lines counts the sample lines.
std::string logText(int& lines);
