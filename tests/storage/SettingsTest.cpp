/*
 * Checks how the settings record goes to disk and back: the exact bytes, with every 0A stored as
 * 0D 0A and such a pair read back as 0A, the handling of short, long and odd files, and the way a
 * save replaces the file. The tests use real files in a scratch tree, reached by pointing
 * XDG_CONFIG_HOME there. save and load return 0 for success and 1 for failure. A load overlays
 * only the bytes the file supplies, so many tests first put marks in the record to see what is
 * kept.
 */
#include "storage/Settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "monitor/RunControl.h"
#include "platform/Ports.h"
#include "platform/linux/LinuxFileSystem.h"
#include "support/FixtureTree.h"
#include "support/ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;

// The settings of a user whose configuration folder is a scratch folder.
class SettingsTest : public testing::Test {
  protected:
    // The folder is made beforehand so that writeFile works without a save; tests about creating
    // it remove it again.
    void SetUp() override {
        fs::create_directories(folder());
        ports.fileSystem = &files;
    }
    void TearDown() override { ports = Ports{}; }

    std::string folder() const { return tree.path() + "/config/quenvor"; }
    std::string file() const { return folder() + "/qvconfig.dat"; }

    void writeFile(const std::string& bytes) const {
        std::ofstream(file(), std::ios::binary) << bytes;
    }
    std::string readFile() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    ScratchTree tree;
    // Takes its value from tree and so must be declared after it.
    ScopedEnvironment environment{{"XDG_CONFIG_HOME", tree.path() + "/config"}};
    LinuxFileSystem files;
    Settings settings;
};

TEST_F(SettingsTest, DefaultsAreWrittenAsTheDocumented286Bytes) {
    ASSERT_EQ(settings.save(), 0);
    // The record has 284 bytes. Two of its defaults are 10, that is 0A, and each gains a 0D, which
    // makes 286. The lengths are given explicitly because a plain literal would end at its first
    // zero byte.
    std::string expected;
    // 10.0f is 0x41200000, stored with the lowest byte first.
    expected += std::string("\x00\x00\x20\x41", 4);      // sampleTimeSec 10.0
    expected += std::string("\x0D\x0A\x00\x00\x00", 5);  // flashThresholdPercent 10
    expected += std::string("\x00\x01\x00\x00", 4);      // autoLog, miniAlwaysOnTop, ...
    expected += std::string("\x0D\x0A\x00", 3);          // soundLevelPercent 10
    expected += std::string(256, '\0');                  // soundFile
    expected += std::string("\xBE\x00", 2);              // miniAlpha 190
    expected += std::string(12, '\0');                   // miniX, miniY, start flags
    EXPECT_EQ(readFile(), expected);
    EXPECT_EQ(readFile().size(), 286u);
}

TEST_F(SettingsTest, RoundTripOfTheLineEndBytes) {
    struct Case {
        const char* situation;
        void (*change)(SettingsRecord&);
        std::size_t fileOffset;
        std::string fileBytes;
    };
    // The offsets count file bytes: miniX is at 272 in the record and at 274 in the file, after
    // the two added 0D bytes. 2573 is 0x0A0D, stored as 0D 0A; the 0A gets its own 0D, giving 0D
    // 0D 0A, and reading must keep the first 0D and join only the pair. A 0D with no 0A after it
    // stays single, and 1A, the Ctrl-Z of text files, must not end the read.
    const Case cases[] = {
        {"ctrl_z_flash_threshold_26", [](SettingsRecord& r) { r.flashThresholdPercent = 26; }, 4,
         std::string("\x1A\x00\x00\x00", 4)},
        {"cr_lf_in_mini_x_2573", [](SettingsRecord& r) { r.miniX = 2573; }, 274,
         std::string("\x0D\x0D\x0A\x00\x00", 5)},
        {"lone_cr_in_mini_y_13", [](SettingsRecord& r) { r.miniY = 13; }, 278,
         std::string("\x0D\x00\x00\x00", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        Settings saved;
        c.change(saved.record);
        ASSERT_EQ(saved.save(), 0);
        EXPECT_EQ(readFile().substr(c.fileOffset, c.fileBytes.size()), c.fileBytes);
        Settings loaded;
        // A value unlike the saved one, so the comparison fails if load leaves the record alone.
        loaded.record.miniAlpha = 7;
        ASSERT_EQ(loaded.load(), 0);
        EXPECT_EQ(std::memcmp(&loaded.record, &saved.record, sizeof saved.record), 0);
    }
}

TEST_F(SettingsTest, LoadOfShortEmptyLongAndMissingFiles) {
    Settings defaults;
    // The default is 0, so 77 marks bytes that no load has touched.
    settings.record.miniX = 77;
    EXPECT_EQ(settings.load(), 1) << "no file";
    EXPECT_EQ(settings.record.miniX, 77);

    writeFile("");
    EXPECT_EQ(settings.load(), 0);
    EXPECT_EQ(settings.record.miniX, 77) << "an empty file changes nothing";

    writeFile(std::string("\x00\x00\xA0\x40\x0D\x0A\x0D", 7));  // 5.0 s, then 0A 0D
    EXPECT_EQ(settings.load(), 0);
    EXPECT_EQ(settings.record.sampleTimeSec, 5.0f);
    // Seven file bytes become six: the float, then 0A from the pair, then the final 0D. Only the
    // lower half of the threshold was in the file, hence the mask.
    EXPECT_EQ(settings.record.flashThresholdPercent & 0xFFFF, 0x0D0A) << "lone 0D kept";
    EXPECT_EQ(settings.record.miniX, 77) << "the rest of the record keeps its values";

    std::string longFile = encodeSettingsFile(defaults.record);
    longFile += std::string(16, '\x55');
    writeFile(longFile);
    EXPECT_EQ(settings.load(), 0);
    EXPECT_EQ(std::memcmp(&settings.record, &defaults.record, sizeof defaults.record), 0)
        << "bytes beyond the record are ignored";
}

TEST_F(SettingsTest, CorruptValuesAreUsedButStayDefined) {
    SettingsRecord corrupt{};
    corrupt.sampleTimeSec = std::nanf("");
    // All 256 bytes are filled, so whoever reads the name must stop at the array's size and not
    // look for a zero.
    std::memset(corrupt.soundFile, 'x', sizeof corrupt.soundFile);  // no terminator
    writeFile(encodeSettingsFile(corrupt));
    ASSERT_EQ(settings.load(), 0);
    EXPECT_TRUE(std::isnan(settings.record.sampleTimeSec)) << "used as loaded";
    // Converting a NaN straight to an integer is undefined in C++, so the interval has to settle
    // on a definite value, here 10 ms.
    EXPECT_EQ(sampleIntervalMs(settings.record.sampleTimeSec), 10u);
    EXPECT_EQ(soundFilePath(settings.record), std::string(256, 'x'));
}

TEST_F(SettingsTest, SaveReplacesTheFileWhole) {
    writeFile("old contents");
    // An unusual mode, so that a new file with default or private permissions would be noticed.
    ASSERT_EQ(::chmod(file().c_str(), 0640), 0);
    ASSERT_EQ(settings.save(), 0);
    EXPECT_EQ(readFile().size(), 286u);
    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file keeps its permissions";
    int fileCount = 0;
    for (const auto& entry : fs::directory_iterator(folder())) {
        (void)entry;
        ++fileCount;
    }
    EXPECT_EQ(fileCount, 1) << "no temporary file is left behind";
}

TEST_F(SettingsTest, ReadOnlyFileRefusesTheSaveAndStaysAsItWas) {
    writeFile("kept");
    // A rename over a file needs write access to its folder only, so the save must respect the
    // file's own mode for this to be refused.
    ASSERT_EQ(::chmod(file().c_str(), 0444), 0);
    EXPECT_EQ(settings.save(), 1);
    EXPECT_EQ(readFile(), "kept");
    EXPECT_EQ(files.lastErrorText(), std::strerror(EACCES));
}

TEST_F(SettingsTest, FirstSaveMakesTheFoldersPrivateToTheUser) {
    // Takes away what SetUp made, so the save has to create both levels; each is checked, not just
    // the innermost.
    fs::remove_all(tree.path() + "/config");
    ASSERT_EQ(settings.save(), 0);
    EXPECT_EQ(fs::file_size(file()), 286u);
    for (const std::string& made : {tree.path() + "/config", folder()}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
}

TEST_F(SettingsTest, FolderThatCannotBeMadeFailsTheSave) {
    fs::remove_all(tree.path() + "/config");
    // A regular file in place of a parent folder gives ENOTDIR, for the save and for the load
    // alike.
    std::ofstream(tree.path() + "/config") << "a file where the folder should be";
    EXPECT_EQ(settings.save(), 1);
    EXPECT_EQ(files.lastErrorText(), std::strerror(ENOTDIR));
    EXPECT_EQ(settings.load(), 1);
}

// Whatever stands at the path, the load opens no device, waits on nothing and reads no more
// than a record can take; anything but a regular file is the unreadable case. (A pipe or a
// device that blocked would hang the test until its timeout.)
TEST_F(SettingsTest, LoadOfWhateverStandsAtThePath) {
    struct Case {
        const char* situation;
        void (*make)(const std::string& path);
        int result;
        std::size_t replacedBytes;  // leading record bytes taken from the file
        char byte;                  // what each of them is then
    };
    // Anything but a regular file returns 1 and changes nothing; a regular one returns 0 and
    // supplies at most 284 bytes. With 283 the record's last byte is kept, with 285 the extra byte
    // is ignored. The carriage returns have no 0A after them, so each stays a byte of its own.
    const Case cases[] = {
        {"fifo_without_writer",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, 1, 0, 0},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, 1, 0, 0},
        {"symlink_to_dev_zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, 1,
         0, 0},
        {"symlink_to_a_terminal", [](const std::string& p) { fs::create_symlink("/dev/tty", p); },
         1, 0, 0},
        {"sparse_1_gib",
         [](const std::string& p) {
             std::ofstream(p).close();
             // Growing an empty file leaves a hole that reads as zeros and takes almost no disk
             // space.
             fs::resize_file(p, std::uintmax_t{1} << 30);
         },
         0, 284, '\0'},
        {"283_bytes", [](const std::string& p) { std::ofstream(p) << std::string(283, 'A'); }, 0,
         283, 'A'},
        {"284_bytes", [](const std::string& p) { std::ofstream(p) << std::string(284, 'A'); }, 0,
         284, 'A'},
        {"285_bytes", [](const std::string& p) { std::ofstream(p) << std::string(285, 'A'); }, 0,
         284, 'A'},
        {"lone_cr", [](const std::string& p) { std::ofstream(p) << std::string(284, '\r'); }, 0,
         284, '\r'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // Handles the folder case too, and removes a symbolic link itself rather than the device
        // it points to.
        fs::remove_all(file());
        c.make(file());
        Settings loaded;
        // Nonzero marks in the later part of the record, so zeros written there by a failed or
        // short load would show.
        loaded.record.miniAlpha = 0x5A5A;
        loaded.record.startMiniOnRun = 0x5A;
        const SettingsRecord before = loaded.record;
        EXPECT_EQ(loaded.load(), c.result);
        const auto* was = reinterpret_cast<const char*>(&before);
        const auto* now = reinterpret_cast<const char*>(&loaded.record);
        // The record is compared in two pieces, split where the file's bytes end: the front
        // against the file's byte, the back against the copy taken before the load.
        EXPECT_EQ(std::string(now, c.replacedBytes), std::string(c.replacedBytes, c.byte));
        EXPECT_EQ(std::string(now + c.replacedBytes, sizeof before - c.replacedBytes),
                  std::string(was + c.replacedBytes, sizeof before - c.replacedBytes))
            << "the rest of the record is kept";
        fs::remove_all(file());
    }
}

// The load reads only the start of a long file: what it takes is what decoding the whole
// file would take, also when every byte stands for 0x0A or the cut falls inside a pair.
TEST_F(SettingsTest, LongFilesLoadAsIfReadWhole) {
    std::string random;
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same bytes on
    // every run.
    unsigned seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // About half of the bytes are CR or LF, so pairs, lone ones and runs of both come up
        // often.
        const unsigned pick = (seed >> 16) % 4;
        random += pick == 0 ? '\r' : pick == 1 ? '\n' : static_cast<char>(seed >> 24);
    }
    // 284 record bytes can need 568 file bytes if all are pairs, and one more shows what follows a
    // final 0D; that makes 569. The third case has exactly this length, with its only pair just
    // before the last byte.
    const std::pair<const char*, std::string> cases[] = {
        {"all_pairs",
         [] {
             std::string f;
             for (int i = 0; i < 400; ++i)
                 f += "\r\n";
             return f;
         }()},
        {"lone_cr_then_pairs", "\r" + std::string(1200, '\n')},
        {"pairs_ending_at_the_bound", std::string(567, '\r') + "\n\n"},
        {"random_cr_lf_and_bytes", random},
    };
    for (const auto& [situation, bytes] : cases) {
        SCOPED_TRACE(situation);
        writeFile(bytes);
        Settings whole;
        // The reference: all bytes decoded in memory with no limit. Both records start from the
        // defaults, so bytes that neither side fills agree as well.
        decodeSettingsFile(bytes, whole.record);
        Settings loaded;
        ASSERT_EQ(loaded.load(), 0);
        EXPECT_EQ(std::memcmp(&loaded.record, &whole.record, sizeof whole.record), 0);
    }
    // Stretches the file left by the last case; the limit passed below must stop the read long
    // before the end.
    fs::resize_file(file(), std::uintmax_t{1} << 30);
    std::string contents;
    ASSERT_TRUE(files.readFile(file(), contents, 569));
    EXPECT_EQ(contents.size(), 569u) << "a 1 GiB file costs no more than the bound";
}

}  // namespace
