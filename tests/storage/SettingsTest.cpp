#include "storage/Settings.h"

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

namespace {

namespace fs = std::filesystem;

// The settings of a program installed in a scratch folder.
class SettingsTest : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder());
        fs::create_symlink(folder() + "/quenvor", tree.path() + "/exe");
        ports.fileSystem = &files;
    }
    void TearDown() override { ports = Ports{}; }

    std::string folder() const { return tree.path() + "/app"; }
    std::string file() const { return folder() + "/qvconfig.dat"; }

    void writeFile(const std::string& bytes) const {
        std::ofstream(file(), std::ios::binary) << bytes;
    }
    std::string readFile() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    ScratchTree tree;
    LinuxFileSystem files{tree.path() + "/exe"};
    Settings settings;
};

TEST_F(SettingsTest, DefaultsAreWrittenAsTheDocumented286Bytes) {
    ASSERT_EQ(settings.save(), 0);
    std::string expected;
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
        loaded.record.miniAlpha = 7;
        ASSERT_EQ(loaded.load(), 0);
        EXPECT_EQ(std::memcmp(&loaded.record, &saved.record, sizeof saved.record), 0);
    }
}

TEST_F(SettingsTest, LoadOfShortEmptyLongAndMissingFiles) {
    Settings defaults;
    settings.record.miniX = 77;
    EXPECT_EQ(settings.load(), 1) << "no file";
    EXPECT_EQ(settings.record.miniX, 77);

    writeFile("");
    EXPECT_EQ(settings.load(), 0);
    EXPECT_EQ(settings.record.miniX, 77) << "an empty file changes nothing";

    writeFile(std::string("\x00\x00\xA0\x40\x0D\x0A\x0D", 7));  // 5.0 s, then 0A 0D
    EXPECT_EQ(settings.load(), 0);
    EXPECT_EQ(settings.record.sampleTimeSec, 5.0f);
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
    std::memset(corrupt.soundFile, 'x', sizeof corrupt.soundFile);  // no terminator
    writeFile(encodeSettingsFile(corrupt));
    ASSERT_EQ(settings.load(), 0);
    EXPECT_TRUE(std::isnan(settings.record.sampleTimeSec)) << "used as loaded";
    EXPECT_EQ(sampleIntervalMs(settings.record.sampleTimeSec), 10u);
    EXPECT_EQ(soundFilePath(settings.record), std::string(256, 'x'));
}

TEST_F(SettingsTest, SaveReplacesTheFileWhole) {
    writeFile("old contents");
    ASSERT_EQ(::chmod(file().c_str(), 0640), 0);
    ASSERT_EQ(settings.save(), 0);
    EXPECT_EQ(readFile().size(), 286u);
    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file keeps its permissions";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

TEST_F(SettingsTest, ReadOnlyFileRefusesTheSaveAndStaysAsItWas) {
    writeFile("kept");
    ASSERT_EQ(::chmod(file().c_str(), 0444), 0);
    EXPECT_EQ(settings.save(), 1);
    EXPECT_EQ(readFile(), "kept");
    EXPECT_EQ(files.lastErrorText(), std::strerror(EACCES));
}

TEST_F(SettingsTest, MissingFolderFailsTheSave) {
    fs::remove_all(folder());
    EXPECT_EQ(settings.save(), 1);
    EXPECT_EQ(files.lastErrorText(), std::strerror(ENOENT));
}

}  // namespace
