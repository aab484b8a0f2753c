#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/linux/LinuxFileSystem.h"
#include "support/FixtureTree.h"

namespace {

// The check that the alarm's sound file can be opened: only a regular file that this
// user may read passes, and nothing waits on what it looks at.
TEST(LinuxFileReadable, OnlyARegularFileTheUserMayRead) {
    ScratchTree tree;
    const std::string root = tree.path();
    tree.write("alarm.wav", "RIFF");
    tree.write("locked.wav", "RIFF");
    ASSERT_EQ(::chmod((root + "/locked.wav").c_str(), 0), 0);
    std::filesystem::create_directories(root + "/folder.wav");
    std::filesystem::create_symlink(root + "/alarm.wav", root + "/link.wav");
    std::filesystem::create_symlink(root + "/gone.wav", root + "/dangling.wav");
    std::filesystem::create_symlink(root + "/folder.wav", root + "/folder-link.wav");
    ASSERT_EQ(::mkfifo((root + "/pipe.wav").c_str(), 0600), 0);

    const bool rootUser = ::geteuid() == 0;  // root may read a file of mode 0
    const std::pair<std::string, bool> cases[] = {
        {root + "/alarm.wav", true},
        {root + "/link.wav", true},
        {root + "/missing.wav", false},
        {root + "/folder.wav", false},
        {root + "/dangling.wav", false},
        {root + "/folder-link.wav", false},
        {root + "/pipe.wav", false},  // a pipe without a writer would block an open
        {root + "/locked.wav", rootUser},
        {"/dev/null", false},
        {"", false},
    };
    LinuxFileSystem files;
    for (const auto& [path, readable] : cases) {
        EXPECT_EQ(files.canReadFile(path), readable) << path;
    }
}

}  // namespace
