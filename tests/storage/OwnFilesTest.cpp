/*
 * Checks where the program looks for its own files: settings and log in the user's XDG folders,
 * help beside the executable or in the share folder. The path functions take no arguments; they go
 * by the environment and by the file system installed in ports, so each test arranges those first
 * and then compares whole paths as strings.
 */
#include "storage/OwnFiles.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Ports.h"
#include "platform/linux/LinuxFileSystem.h"
#include "support/FixtureTree.h"
#include "support/ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;

class OwnFilesTest : public testing::Test {
  protected:
    void SetUp() override { ports.fileSystem = &files; }
    // Drops the pointer to files before the fixture, and files with it, is destroyed.
    void TearDown() override { ports = Ports{}; }

    ScratchTree tree;
    // Declared after tree because its path is needed to build it. The link at /exe stands for the
    // running executable, and only the help test creates it.
    LinuxFileSystem files{tree.path() + "/exe"};
};

TEST_F(OwnFilesTest, SettingsAndLogLiveInTheUsersXdgFolders) {
    using Value = std::optional<std::string>;
    struct Case {
        const char* situation;
        Value configHome, stateHome, home;
        std::string settings, log;
    };
    const Case cases[] = {
        {"xdg_variables_set", "/x/config", "/x/state", "/home/u", "/x/config/quenvor/qvconfig.dat",
         "/x/state/quenvor/quenvorlog.txt"},
        {"trailing_slashes", "/x/config//", "/x/state/", "/home/u",
         "/x/config/quenvor/qvconfig.dat", "/x/state/quenvor/quenvorlog.txt"},
        {"defaults_under_home", std::nullopt, std::nullopt, "/home/u",
         "/home/u/.config/quenvor/qvconfig.dat", "/home/u/.local/state/quenvor/quenvorlog.txt"},
        {"relative_values_are_ignored", "config", "", "/home/u",
         "/home/u/.config/quenvor/qvconfig.dat", "/home/u/.local/state/quenvor/quenvorlog.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        const ScopedEnvironment environment{
            {"XDG_CONFIG_HOME", c.configHome}, {"XDG_STATE_HOME", c.stateHome}, {"HOME", c.home}};
        EXPECT_EQ(settingsFilePath(), c.settings);
        EXPECT_EQ(logFileLocation(), c.log);
    }

    // Without HOME, the home folder of the user's account.
    const ScopedEnvironment environment{{"XDG_CONFIG_HOME", std::nullopt},
                                        {"XDG_STATE_HOME", std::nullopt},
                                        {"HOME", std::nullopt}};
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    const std::string home = account->pw_dir;
    // For an account whose home is "/" the path must start with one slash, not two.
    EXPECT_EQ(settingsFilePath(), (home == "/" ? "" : home) + "/.config/quenvor/qvconfig.dat");
}

TEST_F(OwnFilesTest, HelpBesideTheExecutableOrInItsShareFolder) {
    fs::create_directories(tree.path() + "/prefix/bin");
    // The link's target is not created, so the folder has to come from where the link points.
    fs::create_symlink(tree.path() + "/prefix/bin/quenvor", tree.path() + "/exe");
    const std::string beside = tree.path() + "/prefix/bin/Quenvor.hlp";
    // The ".." stays in the expected text because the paths are compared as strings, not resolved.
    const std::string installed = tree.path() + "/prefix/bin/../share/quenvor/Quenvor.hlp";

    EXPECT_EQ(helpFilePath(), beside)
        << "neither: the one beside, which the viewer reports missing";
    tree.write("prefix/share/quenvor/Quenvor.hlp", "installed");
    EXPECT_EQ(helpFilePath(), installed);
    // Now both files exist, and the one beside the executable wins.
    tree.write("prefix/bin/Quenvor.hlp", "in a build folder");
    EXPECT_EQ(helpFilePath(), beside);
}

}  // namespace
