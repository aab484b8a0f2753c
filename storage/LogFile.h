#pragma once

#include <span>
#include <string>

#include "platform/WindowHandle.h"
#include "storage/SampleHistory.h"
#include "storage/SlotDescription.h"

// The log's full path: "quenvorlog.txt" in the user's state folder, built once at start-up
// (setUpOwnFiles).
extern std::string logFilePath;

// Rewrites the log file (logFilePath) from the slot descriptions (those with a voltage of 0
// have none) and the samples still in the history; on request (quiet 0) then hands it to
// the desktop's text editor. Quiet (after every sample with auto-logging) shows no box but
// the one for a file that cannot be created, and at most one of those at a time.
void writeLog(WindowHandle window, int quiet, const SampleHistory& history,
              std::span<const SlotDescription> slots);

// The log's text: every line ended by 0x0D 0x0A; lines counts the sample lines. The log
// keeps each entry's line as it last formatted it, so that a rewrite after one more sample
// formats one line.
std::string logText(const SampleHistory& history, std::span<const SlotDescription> slots,
                    int& lines);
