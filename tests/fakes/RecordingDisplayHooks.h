/*
 * Builds a set of hooks that append a line of text to displayCalls, so the order of display
 * updates can be compared as strings. The list is one for the whole program and nothing here
 * empties it, so calls from earlier tests remain until it is cleared.
 */
#pragma once

#include <string>
#include <vector>

#include "monitor/DisplayHooks.h"
#include "monitor/MonitorState.h"

// Display hooks that only note each call, in order, as "hook window [detail]".
inline std::vector<std::string> displayCalls;

inline DisplayHooks recordingDisplayHooks() {
    return DisplayHooks{
        [](WindowHandle window) {
            displayCalls.push_back("refreshStatusPanel " + std::to_string(window));
        },
        [](WindowHandle window) { displayCalls.push_back("paintChart " + std::to_string(window)); },
        [](WindowHandle window) {
            displayCalls.push_back("repaintMiniMonitor " + std::to_string(window));
        },
        [](WindowHandle window, bool running) {
            displayCalls.push_back("enableRunControls " + std::to_string(window) +
                                   (running ? " running" : " stopped"));
        },
        [](WindowHandle window) {
            // The text is read when the hook runs, so the entry shows the run time held at that
            // moment.
            displayCalls.push_back("showRunTime " + std::to_string(window) + " " +
                                   monitorState.runTimeText);
        },
    };
}
