// How the settings file and the log are written where they stand: through symlinks, in a
// folder that cannot be written, on a read-only file system, and what an interrupted save
// leaves. Each case compares the file's bytes afterwards.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "PrivateMounts.h"
#include "fakes/FakeMessageBoxes.h"
#include "monitor/MonitorState.h"
#include "platform/Ports.h"
#include "platform/linux/LinuxFileSystem.h"
#include "storage/LogFile.h"
#include "storage/OwnFiles.h"
#include "storage/Settings.h"
#include "support/FixtureTree.h"
#include "support/ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, just like an empty one; expectFile therefore checks
// with stat first.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const std::string& path, const std::string& bytes) {
    // Makes missing parent folders, so a test can name a path deep in the scratch tree at once.
    fs::create_directories(fs::path(path).parent_path());
    // Old contents are cut off, and the stream is closed by the end of the statement, so the bytes
    // can be read back right away.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names in a folder, "." entries included.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // The iterator gives the names in no fixed order; sorted, they can be compared with a written
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the storage code on the real Linux file system, but inside a scratch tree: the XDG
// variables lead the settings and the log there. Message boxes are faked, so a test can read what
// would have been shown.
class FileReplacementTest : public testing::Test {
  protected:
    void SetUp() override {
        ports.fileSystem = &files;
        ports.messageBoxes = &boxes;
        // This state is global, so it is reset lest an earlier test's history get into the log.
        monitorState = MonitorState{};
        // 2573 is 0x0A0D, a carriage return and a line feed byte side by side, which shows up any
        // newline translation on the way to disk.
        settings.record.miniX = 2573;  // a 0x0A in the record: 287 bytes on disk
        // Encoded once here; a test that changed the record later would have to encode it again
        // before comparing.
        expected = encodeSettingsFile(settings.record);
    }
    // The ports point at members of this fixture, so they are cleared before those members go.
    void TearDown() override { ports = Ports{}; }

    std::string configFolder() const { return tree.path() + "/config/quenvor"; }
    std::string settingsFile() const { return configFolder() + "/qvconfig.dat"; }
    std::string logFile() const { return tree.path() + "/state/quenvor/quenvorlog.txt"; }

    // Must stay above the environment, whose initializer already uses the tree's path.
    ScratchTree tree;
    ScopedEnvironment environment{{"XDG_CONFIG_HOME", tree.path() + "/config"},
                                  {"XDG_STATE_HOME", tree.path() + "/state"}};
    LinuxFileSystem files;
    FakeMessageBoxes boxes;
    Settings settings;
    std::string expected;
};

TEST_F(FileReplacementTest, SymlinkedSettingsUpdateTheirTarget) {
    struct Case {
        const char* situation;
        std::string target;                  // where the bytes must land
        std::vector<std::string> links;      // qvconfig.dat first, each leading to the next
        // A relative text counts from the folder of the link that holds it: "../../hop.dat" climbs
        // from config/quenvor to the tree's root, and "dotfiles/real.dat" goes on from there.
        std::vector<std::string> linkTexts;  // what each link holds
    };
    const std::string dotfiles = tree.path() + "/dotfiles";
    const Case cases[] = {
        {"absolute_link",
         dotfiles + "/qvconfig.dat",
         {settingsFile()},
         {dotfiles + "/qvconfig.dat"}},
        {"relative_chain_of_two",
         dotfiles + "/real.dat",
         {settingsFile(), tree.path() + "/hop.dat"},
         {"../../hop.dat", "dotfiles/real.dat"}},
        {"dangling_link_to_a_new_file",
         dotfiles + "/new.dat",
         {settingsFile()},
         {"../../dotfiles/new.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // The cases share these paths, so what the last one left is removed first.
        fs::remove_all(tree.path() + "/config");
        fs::remove_all(dotfiles);
        fs::remove_all(tree.path() + "/hop.dat");
        fs::create_directories(configFolder());
        fs::create_directories(dotfiles);
        // The dangling case gets no target file: the save has to create it at the place the link
        // names.
        if (std::string(c.situation) != "dangling_link_to_a_new_file") {
            put(c.target, "old settings");
            ASSERT_EQ(::chmod(c.target.c_str(), 0640), 0);
        }
        // Links may be made before what they lead to exists, so the order within a chain does not
        // matter.
        for (std::size_t i = 0; i < c.links.size(); ++i) {
            fs::create_symlink(c.linkTexts[i], c.links[i]);
        }
        ASSERT_EQ(settings.save(), 0) << files.lastErrorText();
        EXPECT_EQ(bytesOf(c.target), expected);
        for (const std::string& link : c.links) {
            EXPECT_TRUE(fs::is_symlink(link)) << link << " stays a link";
        }
        EXPECT_EQ(namesIn(dotfiles), std::vector<std::string>{fs::path(c.target).filename()})
            << "no temporary file is left beside the target";
        // The link's own folder gets no temporary file either.
        EXPECT_EQ(namesIn(configFolder()), std::vector<std::string>{"qvconfig.dat"});
        // A new object, so that the value compared below has been read from disk.
        Settings loaded;
        ASSERT_EQ(loaded.load(), 0) << "read back through the link";
        EXPECT_EQ(loaded.record.miniX, 2573);
    }

    // The log the same way.
    put(tree.path() + "/elsewhere/log.txt", "old log");
    fs::create_directories(fs::path(logFile()).parent_path());
    fs::create_symlink(tree.path() + "/elsewhere/log.txt", logFile());
    // The log's path is a global that start-up normally sets; this test skips start-up and sets it
    // by hand.
    logFilePath = logFile();
    writeLog(noWindow, 1, monitorState.history, monitorState.slotDescriptions);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(fs::is_symlink(logFile()));
    // A rfind that may match only at position 0 tests how the text starts: the old log is gone and
    // the header line stands first.
    EXPECT_EQ(bytesOf(tree.path() + "/elsewhere/log.txt").rfind("Unique ID, Manufacturer", 0), 0u);
}

TEST_F(FileReplacementTest, WhatCannotBeWrittenIsRefusedAndLeftAlone) {
    struct Case {
        const char* situation;
        // Puts the obstacle where the settings file should be; the second argument is a folder for
        // anything else it needs.
        void (*make)(const std::string& path, const std::string& scratch);
        // The errno whose text lastErrorText must give after the refused save.
        int error;
    };
    const Case cases[] = {
        {"symlink_loop",
         [](const std::string& p, const std::string& scratch) {
             // Two links that lead to each other, so following them never arrives at a file.
             fs::create_symlink(scratch + "/b", p);
             fs::create_symlink(p, scratch + "/b");
         },
         ELOOP},
        {"folder", [](const std::string& p, const std::string&) { fs::create_directory(p); },
         EISDIR},
        {"fifo",
         [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         EINVAL},
        {"symlink_to_dev_null",
         [](const std::string& p, const std::string&) { fs::create_symlink("/dev/null", p); },
         EINVAL},
    };
    // The device's inode before the saves, to prove at the end that it is the same node.
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        fs::remove_all(configFolder());
        // The loop's second link lies outside the settings folder, so it is removed separately.
        fs::remove_all(tree.path() + "/b");
        fs::create_directories(configFolder());
        c.make(settingsFile(), tree.path());
        // Looks at the entry itself without following it; following would fail on the loop and
        // would report the device for the link to it.
        const fs::file_status before = fs::symlink_status(settingsFile());
        EXPECT_EQ(settings.save(), 1);
        EXPECT_EQ(files.lastErrorText(), std::strerror(c.error));
        EXPECT_EQ(fs::symlink_status(settingsFile()).type(), before.type());
        // A refused save leaves no temporary file behind.
        EXPECT_EQ(namesIn(configFolder()), std::vector<std::string>{"qvconfig.dat"});
    }
    struct stat after {};
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode)) << "a device is never replaced, even by root";
    // A new device node in its place would pass the type check above but have another inode.
    EXPECT_EQ(after.st_ino, null.st_ino);
}

// Checks, inside a body, a file's bytes and that it is still the same file.
std::string expectFile(const std::string& path, const std::string& bytes, ino_t inode) {
    // Answers with a reason, or an empty string if the file is as expected, because the bodies run
    // by inPrivateMounts report through the text they return.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return path + " is gone";
    }
    if (bytesOf(path) != bytes) {
        return path + " holds " + std::to_string(bytesOf(path).size()) + " other bytes";
    }
    // An inode of 0 turns this comparison off, for callers that care about the bytes alone.
    if (inode != 0 && info.st_ino != inode) {
        return path + " was replaced, not rewritten in place";
    }
    return std::string();
}

ino_t inodeOf(const std::string& path) {
    struct stat info {};
    // Gives 0 for a file that is not there, the value that turns off the check in expectFile, so
    // call it while the file exists.
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A folder the user cannot write, holding a settings file the user can: the file is
// rewritten in place, longer old contents cut off.
TEST_F(FileReplacementTest, WritableFileInAFolderThatCannotBeWrittenIsRewrittenInPlace) {
    // Root may write in spite of the mode bits, so this half would prove nothing for root.
    if (::geteuid() != 0) {
        // 400 bytes are longer than the 287 of the new file: without a cut, 113 old bytes would
        // stay at the end.
        put(settingsFile(), std::string(400, 'o'));
        const ino_t inode = inodeOf(settingsFile());
        // Without write permission on the folder no temporary file can be made or renamed there,
        // which leaves rewriting in place. The mode is put back after the save, since later steps
        // need the folder writable.
        ASSERT_EQ(::chmod(configFolder().c_str(), 0555), 0);
        EXPECT_EQ(settings.save(), 0) << files.lastErrorText();
        ::chmod(configFolder().c_str(), 0755);
        EXPECT_EQ(expectFile(settingsFile(), expected, inode), "");
    }
    // The same where the folder is a read-only mount and the file a writable one bound over
    // it: the case that holds for root too.
    fs::create_directories(configFolder());
    const PrivateMountsResult result = inPrivateMounts([&] {
        // The entries of the braced list run from left to right, before the loop looks for the
        // first failure. The order matters: the file must exist before it is bound over itself,
        // and the bind must stand before the folder turns read-only, so that the file keeps a
        // writable mount of its own.
        for (const std::string& failed :
             {mountTmpfs(configFolder()),
              [&] {
                  // Called on the spot, so that writing the file takes its turn between the
                  // mounts; its empty string counts as success.
                  put(settingsFile(), std::string(400, 'o'));
                  return std::string();
              }(),
              bindOverItself(settingsFile()), remountReadOnly(configFolder(), false)}) {
            if (!failed.empty()) {
                return failed;
            }
        }
        // Taken after the mounts, because the file to compare lives on the new tmpfs.
        const ino_t inode = inodeOf(settingsFile());
        if (settings.save() != 0) {
            return "the save failed: " + files.lastErrorText();
        }
        return expectFile(settingsFile(), expected, inode);
    });
    if (result.skipped) {
        GTEST_SKIP() << result.text;
    }
    EXPECT_EQ(result.text, "");
}

// The in-place rewrite on a full file system: the new bytes fit the old file's pages but
// not beyond them, so the write stops part-way; the old bytes are put back, the length too.
TEST_F(FileReplacementTest, InPlaceRewriteThatRunsOutOfRoomPutsTheOldBytesBack) {
    // The folder must exist to be mounted over.
    fs::create_directories(configFolder());
    // A tmpfs hands out room in whole pages, so the sizes below are built from the system's page
    // size.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // With pages of 4096 bytes the old file has 6144 bytes in two pages, and the new one would
    // have 12288 bytes in three.
    const std::string old(page + page / 2,
                          'o');  // two pages of the tmpfs; the new bytes need three
    const PrivateMountsResult result = inPrivateMounts([&] {
        // The file comes before the filler, so it already owns its two pages when the filler takes
        // the rest. The rewrite can then fill those two and finds no room for the third.
        for (const std::string& failed :
             {mountTmpfs(configFolder(), "size=" + std::to_string(16 * page) + ",mode=0755"),
              [&] {
                  put(settingsFile(), old);
                  return std::string();
              }(),
              fillUp(configFolder() + "/filler"), bindOverItself(settingsFile()),
              remountReadOnly(configFolder(), false)}) {
            if (!failed.empty()) {
                return failed;
            }
        }
        const ino_t inode = inodeOf(settingsFile());
        // Calls the file system directly, since a settings file is too short to outgrow its pages.
        if (files.replaceFile(settingsFile(), std::string(3 * page, 'n'),
                              FileSystem::Durability::Flushed)) {
            return std::string("the rewrite said it worked");
        }
        // The reason must still be that of the failed write, after the old bytes have been put
        // back.
        if (files.lastErrorText() != std::strerror(ENOSPC)) {
            return "the rewrite said: " + files.lastErrorText();
        }
        // Compares the length too: 6144 bytes again with pages of 4096, in the same inode.
        return expectFile(settingsFile(), old, inode);
    });
    if (result.skipped) {
        GTEST_SKIP() << result.text;
    }
    EXPECT_EQ(result.text, "");
}

// A tmpfs remounted read-only: the box's reason is the real one, and the old bytes stay.
TEST_F(FileReplacementTest, ReadOnlyFileSystemKeepsTheOldBytesAndSaysWhy) {
    const std::string state = tree.path() + "/state";
    fs::create_directories(state);
    fs::create_directories(configFolder());
    const PrivateMountsResult result = inPrivateMounts([&] {
        // The settings and the log get a tmpfs each, since they live in different folders.
        for (const std::string& failed : {mountTmpfs(configFolder()), mountTmpfs(state)}) {
            if (!failed.empty()) {
                return failed;
            }
        }
        // Both files are written while the mounts are still writable; the remount below closes
        // them.
        put(settingsFile(), "old settings");
        put(logFile(), "old log");
        for (const std::string& failed :
             {remountReadOnly(configFolder(), true), remountReadOnly(state, true)}) {
            if (!failed.empty()) {
                return failed;
            }
        }
        const std::string readOnly = std::strerror(EROFS);
        if (settings.save() != 1 || files.lastErrorText() != readOnly) {
            return "the save said: " + files.lastErrorText();
        }
        // The inode is given as 0, so just the bytes are compared.
        if (std::string kept = expectFile(settingsFile(), "old settings", 0); !kept.empty()) {
            return kept;
        }
        logFilePath = logFile();
        writeLog(noWindow, 1, monitorState.history, monitorState.slotDescriptions);
        // Exactly one box, naming the log's path: the failed save before it must not have shown
        // one of its own.
        if (boxes.shown.size() != 1 ||
            boxes.shown[0].text != "Could not create the Battery monitor logfile\n" + logFile()) {
            return std::string("the log's failure was not shown as it should be");
        }
        if (std::string kept = expectFile(logFile(), "old log", 0); !kept.empty()) {
            return kept;
        }
        // A file not made yet, on the same read-only file system.
        ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("XDG_CONFIG_HOME", (state + "/new").c_str(), 1);
        // The folder state/new does not exist, so the save already fails at making it. This needs
        // the save to look up XDG_CONFIG_HOME anew.
        if (settings.save() != 1 || files.lastErrorText() != readOnly) {
            return "a new file's save said: " + files.lastErrorText();
        }
        return std::string();
    });
    if (result.skipped) {
        GTEST_SKIP() << result.text;
    }
    EXPECT_EQ(result.text, "");
}

// Temporary files that an interrupted save left (a crash, SIGKILL) go at start-up; one that
// a save in progress holds, a file of the user's with a similar name, and a symlink stay.
TEST_F(FileReplacementTest, StaleTemporaryFilesGoAtStartUp) {
    put(settingsFile(), "settings");
    // The form that is cleared away: a dot, the file's name, ".tmp." and six letters or digits.
    const std::string stale = configFolder() + "/.qvconfig.dat.tmp.Ab12Cd";
    const std::string held = configFolder() + "/.qvconfig.dat.tmp.Xy34Zw";
    // The log's folder is cleaned as well, by the same form of name.
    const std::string logStale = tree.path() + "/state/quenvor/.quenvorlog.txt.tmp.q1W2e3";
    put(stale, "left by a crash");
    put(held, "being written");
    put(logStale, "left by a crash");
    put(configFolder() + "/qvconfig.dat.backup", "the user's");
    // Eight characters after ".tmp." instead of six, so the name does not match.
    put(configFolder() + "/.qvconfig.dat.tmp.toolong7", "not one of ours");
    put(tree.path() + "/precious", "precious");
    // The name matches in full, so it is being a link that saves this entry.
    fs::create_symlink(tree.path() + "/precious", configFolder() + "/.qvconfig.dat.tmp.Sym123");
    // A flock belongs to this opening of the file, so it also stands against another opening in
    // the same process.
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    // Runs while the lock is held; closing the descriptor earlier would release it and make the
    // held file look stale.
    setUpOwnFiles();
    ::close(holder);

    EXPECT_EQ(logFilePath, logFile());
    // In byte order the dot sorts before letters and capitals before small letters, hence Sym123,
    // Xy34Zw, toolong7. Of the files put here, just the stale one is missing.
    EXPECT_EQ(namesIn(configFolder()),
              (std::vector<std::string>{".qvconfig.dat.tmp.Sym123", ".qvconfig.dat.tmp.Xy34Zw",
                                        ".qvconfig.dat.tmp.toolong7", "qvconfig.dat",
                                        "qvconfig.dat.backup"}));
    EXPECT_FALSE(fs::exists(logStale));
    EXPECT_EQ(bytesOf(tree.path() + "/precious"), "precious");
    EXPECT_EQ(bytesOf(settingsFile()), "settings");
}

}  // namespace
