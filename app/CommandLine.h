#pragma once

extern bool runSwitchGiven;   // /R: start a run at start-up
extern bool miniSwitchGiven;  // /M: open the mini monitor at start-up

// Reads the switches from argv[1] on: an argument starting with '/' is decided by its
// second character in either case; everything else is ignored.
void parseCommandLine(int argc, const char* const* argv);
