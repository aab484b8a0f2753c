// The auto-log's rewrite after every sample: a whole new file in place of the old in the
// fewest calls, the bytes in one write.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/linux/LinuxFileSystem.h"
#include "support/FixtureTree.h"
#include "syscalls/FileCallRecorder.h"

namespace {

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What matters in a rewrite after every sample: the bytes go out in one write, nothing is
// read back, and the new file takes the log's name last, so that a reader finds the old
// log or the new one, never a part of either.
TEST(LogRewriteCalls, ExistingLogIsWrittenOnceRenamedLastAndNeverReadBack) {
    ScratchTree tree;
    tree.write("state/quenvor/quenvorlog.txt", "old");
    const std::string log = tree.path() + "/state/quenvor/quenvorlog.txt";
    ASSERT_EQ(::chmod(log.c_str(), 0644), 0);
    LinuxFileSystem files;
    const std::string contents(45000, 'x');
    std::vector<FileCallRecorder::Call> calls;
    {
        FileCallRecorder recorder(tree.path());
        ASSERT_TRUE(files.replaceFile(log, contents, FileSystem::Durability::Cached));
        calls = recorder.calls;
    }
    std::vector<FileCallRecorder::Call> writes;
    std::size_t renameAt = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_NE(calls[i].op, "read") << "nothing is read back";
        if (calls[i].op == "pwrite") {
            writes.push_back(calls[i]);
            EXPECT_LT(i, renameAt) << "written before it takes the name";
        }
        if (calls[i].op == "rename") {
            EXPECT_EQ(renameAt, calls.size()) << "one rename";
            renameAt = i;
        }
    }
    ASSERT_EQ(writes.size(), 1u) << "one write of the whole file";
    EXPECT_EQ(writes[0].result, static_cast<long>(contents.size()));
    ASSERT_LT(renameAt, calls.size()) << "the new file takes the name";
    for (std::size_t i = renameAt + 1; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].op, "close") << "after the rename, only the descriptor is closed";
    }
    EXPECT_EQ(bytesOf(log), contents);
    struct stat info {};
    ASSERT_EQ(::stat(log.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u) << "the old file's mode";
}

TEST(LogRewriteCalls, ModeTheUmaskWouldTakeIsSetAgain) {
    ScratchTree tree;
    tree.write("log.txt", "old");
    const std::string log = tree.path() + "/log.txt";
    ASSERT_EQ(::chmod(log.c_str(), 0666), 0);
    const mode_t previous = ::umask(022);
    LinuxFileSystem files;
    ASSERT_TRUE(files.replaceFile(log, "new", FileSystem::Durability::Cached));
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat(log.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u);
    EXPECT_EQ(bytesOf(log), "new");
}

TEST(LogRewriteCalls, NewLogInMissingFoldersGetsThemPrivate) {
    ScratchTree tree;
    const std::string log = tree.path() + "/state/quenvor/quenvorlog.txt";
    const mode_t previous = ::umask(022);
    LinuxFileSystem files;
    ASSERT_TRUE(files.replaceFile(log, "first", FileSystem::Durability::Cached));
    ::umask(previous);
    EXPECT_EQ(bytesOf(log), "first");
    struct stat info {};
    ASSERT_EQ(::stat((tree.path() + "/state/quenvor").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(log.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u) << "0666 less the umask";
}

}  // namespace
