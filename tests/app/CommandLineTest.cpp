/*
 * Checks how the command line sets the two start-up switch flags, by parsing short argument lists
 * and reading the flags afterwards.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CommandLine, SwitchesByTheirSecondCharacter) {
    struct Case {
        std::vector<const char*> arguments;  // after the program's name
        bool run;
        bool mini;
    };
    // A '/' must come first and the next character decides, in either case: /run counts as /R. A
    // lone / has no second character, and x/R does not start with its slash.
    const Case cases[] = {
        {{}, false, false},         {{"/R"}, true, false},
        {{"/r"}, true, false},      {{"/run"}, true, false},
        {{"/M"}, false, true},      {{"/mini"}, false, true},
        {{"/M", "/R"}, true, true}, {{"/r", "/m", "/R"}, true, true},
        {{"-R"}, false, false},     {{"R"}, false, false},
        {{"/X"}, false, false},     {{"/"}, false, false},
        {{"x/R"}, false, false},
    };
    for (const Case& c : cases) {
        // The result comes back in globals, so a flag set by one case would otherwise show in the
        // next.
        runSwitchGiven = false;
        miniSwitchGiven = false;
        std::vector<const char*> argv = {"quenvor"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        parseCommandLine(static_cast<int>(argv.size()), argv.data());
        std::string shown;
        for (const char* a : c.arguments) {
            shown += std::string(a) + " ";
        }
        EXPECT_EQ(runSwitchGiven, c.run) << shown;
        EXPECT_EQ(miniSwitchGiven, c.mini) << shown;
    }
}

TEST(CommandLine, TheProgramsOwnNameIsNotASwitch) {
    runSwitchGiven = false;
    const char* argv[] = {"/Run/quenvor"};
    // Read as an argument, /Run/quenvor would count as /R, so parsing has to begin at argv[1].
    parseCommandLine(1, argv);
    EXPECT_FALSE(runSwitchGiven);
}

}  // namespace
