/*
 * Checks that helpOrVersionText answers the exact words --help and --version wherever they stand,
 * the first one deciding, and gives an empty text for the other arguments tried here, which leaves
 * them to parseCommandLine.
 */
#include "app/HelpOptions.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/CommandLine.h"

namespace {

std::string textFor(std::vector<const char*> arguments) {
    // Index 0 holds the program's name, as in main's argv, so textFor({"/R", "--help"}) passes a
    // count of 3.
    arguments.insert(arguments.begin(), "quenvor");
    return helpOrVersionText(static_cast<int>(arguments.size()), arguments.data());
}

TEST(HelpOptions, HelpAndVersionAnywhereTheFirstOneWins) {
    const std::string usage = textFor({"--help"});
    const std::string version = textFor({"--version"});
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    ASSERT_EQ(usage.rfind("Usage: quenvor [/R] [/M] [--in-panel]\n", 0), 0u) << usage;
    EXPECT_NE(usage.find("  --in-panel "), std::string::npos) << usage;
    EXPECT_NE(usage.find("QT_QPA_PLATFORM=wayland runs it natively"), std::string::npos)
        << "how to choose native Wayland over the default X11: " << usage;
    EXPECT_EQ(version,
              "quenvor 1.3 (build 1003)\nCopyright (c) 2026 Vantorel Systems, MIT licence\n");
    EXPECT_EQ(textFor({"/R", "--help", "/M"}), usage);
    EXPECT_EQ(textFor({"--version", "--help"}), version);
    EXPECT_EQ(textFor({"--help", "--version"}), usage);
}

// Anything else follows the rule of the switches: ignored unless it starts with '/'.
TEST(HelpOptions, OtherArgumentsLeaveTheProgramToStart) {
    for (const char* argument : {"-h", "--HELP", "--helpme", "--versions", "-v", "help", "/?", "--",
                                 "--unknown", "/help"}) {
        EXPECT_EQ(textFor({argument}), "") << argument;
    }
    EXPECT_EQ(textFor({}), "");
}

TEST(HelpOptions, AnUnknownOptionBesideTheSwitchesChangesNothing) {
    // Both flags are globals that outlive a test; cleared here, they show only what this
    // parseCommandLine call sets.
    runSwitchGiven = false;
    miniSwitchGiven = false;
    const char* argv[] = {"quenvor", "--no-such-option", "/R", "-x"};
    EXPECT_EQ(helpOrVersionText(4, argv), "");
    parseCommandLine(4, argv);
    EXPECT_TRUE(runSwitchGiven);
    EXPECT_FALSE(miniSwitchGiven);
}

}  // namespace
