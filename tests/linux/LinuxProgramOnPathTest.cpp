// Where the autostart entry learns whether the running program is the one PATH finds:
// the first runnable file of the name, resolved through its links, and the user's own
// configuration folder whatever XDG_CONFIG_HOME says.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/linux/LinuxFileSystem.h"
#include "support/FixtureTree.h"
#include "support/ScopedEnvironment.h"

namespace {

TEST(LinuxProgramOnPath, FirstRunnableFileResolvedThroughItsLinks) {
    ScratchTree tree;
    const std::string root = tree.path();
    tree.write("not-runnable/quenvor", "");
    tree.write("opt/quenvor/quenvor", "");
    tree.write("other/quenvor", "");
    ASSERT_EQ(::chmod((root + "/other/quenvor").c_str(), 0755), 0);
    ASSERT_EQ(::chmod((root + "/opt/quenvor/quenvor").c_str(), 0755), 0);
    std::filesystem::create_directories(root + "/bin");
    // A folder normally has execute permission too, so a search that looked at permissions alone
    // would stop at this one.
    std::filesystem::create_directories(root + "/folder/quenvor");
    std::filesystem::create_symlink(root + "/opt/quenvor/quenvor", root + "/bin/quenvor");
    // The mode is set outright, so the file has no execute bit whatever the umask.
    ASSERT_EQ(::chmod((root + "/not-runnable/quenvor").c_str(), 0644), 0);
    LinuxFileSystem files;
    // The expected path goes through resolvedPath as well, so the comparison holds even if the
    // scratch folder itself is reached through a link.
    const std::string target = files.resolvedPath(root + "/opt/quenvor/quenvor");
    // An empty target would equal the answer for a program that was not found, and the cases
    // expecting it could pass without finding anything.
    ASSERT_FALSE(target.empty());
    const struct {
        const char* situation;
        std::string path;
        std::string found;
    } cases[] = {
        {"through a symlink, past a folder and a file that cannot run",
         root + "/folder:" + root + "/not-runnable:" + root + "/bin:/usr/bin", target},
        {"the first of two", root + "/other:" + root + "/bin",
         files.resolvedPath(root + "/other/quenvor")},
        {"a trailing '/.' and '..' in the folder", root + "/bin/../opt/quenvor/.", target},
        {"none there", root + "/folder:" + root + "/not-runnable", ""},
        {"an empty PATH", "", ""},
    };
    for (const auto& c : cases) {
        // Made anew in each pass, so every case searches only the folders in its own PATH.
        ScopedEnvironment environment{{"PATH", c.path}};
        EXPECT_EQ(files.programOnPath("quenvor"), c.found) << c.situation;
    }
    // A path that does not exist resolves to an empty string, the same answer programOnPath gives
    // when it finds nothing.
    EXPECT_EQ(files.resolvedPath(root + "/missing"), "");
}

TEST(LinuxProgramOnPath, TheUsersOwnConfigurationFolderWhateverXdgConfigHomeSays) {
    // The two folders differ, so the expectations can tell which variable each function followed:
    // userFolder takes XDG_CONFIG_HOME, defaultUserFolder builds on HOME alone.
    ScopedEnvironment environment{{"HOME", "/home/someone"},
                                  {"XDG_CONFIG_HOME", "/tmp/run/config"}};
    LinuxFileSystem files;
    EXPECT_EQ(files.userFolder(FileSystem::UserFolder::Configuration), "/tmp/run/config");
    EXPECT_EQ(files.defaultUserFolder(FileSystem::UserFolder::Configuration),
              "/home/someone/.config");
    EXPECT_EQ(files.defaultUserFolder(FileSystem::UserFolder::State), "/home/someone/.local/state");
}

}  // namespace
