/*
 * Drives the configuration dialog's procedure against in-memory fakes and checks what it shows,
 * rejects, stores and saves. A test usually prepares the settings file and the record in memory,
 * sends the create message, edits controls through helpers that change the fake control first and
 * then send its command, and finally sends OK or Cancel. The results are read back from the
 * settings record, the bytes of the fake file, the message boxes shown and the recorded window
 * calls. Tests with a table run many cases in one body, so they call SetUp again wherever a case
 * must start from a fresh state.
 */
#include "dialogs/ConfigurationDialog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "app/MainWindow.h"
#include "fakes/FakeFileChooser.h"
#include "monitor/RunControl.h"
#include "monitor/SampleTick.h"
#include "resources/MainWindowIds.h"
#include "storage/OwnFiles.h"
#include "support/EngineTest.h"

namespace {

// Helpers and expectations use this handle directly, since the create message is sent to the
// procedure without a real dialog being opened. It must match the handle that the window fake
// gives its first dialog, or the tests that go through mainWindowProc would look at another
// window.
constexpr WindowHandle dialog = 0x2000;  // the fake's first dialog

// The controls that follow the play sound box: they are enabled and disabled together, the two
// labels included.
constexpr int soundControls[] = {ID_SOUND_LEVEL, ID_SOUND_FILE, ID_BROWSE, ID_LEVEL_LABEL,
                                 ID_SOUND_FILE_LABEL};

// Shared by all the bad sample time cases. The comparison is exact, so the line breaks and the
// three blanks before Max count.
const char* const sampleTimeMessage =
    "The sample time interval entered is out of range\n"
    "Valid sampling intervals are in the range\n"
    "Min: 0.1 sec.   Max: 600 sec.";

// Compares raw bytes, so padding and the bytes behind the sound file's terminator count too. A
// record built member by member would not be enough as an expectation; the tests start from a copy
// of the loaded or default record instead.
bool sameRecord(const SettingsRecord& a, const SettingsRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The dialog on the fakes, driven as a user drives it: each edit and click reaches the
// procedure as its command.
class ConfigurationDialogTest : public EngineTest {
  public:
    using EngineTest::files;

    // Also called by hand inside the case loops. The chooser is replaced by a new one so that
    // neither its answer nor its list of requests carries over, and it is hooked into the ports
    // only after the base class has done its own set-up.
    void SetUp() override {
        EngineTest::SetUp();
        chooser = FakeFileChooser();
        ports.fileChooser = &chooser;
        mainWindow = window;
    }

    // Stores record as the settings file holds it.
    void storeFile(const SettingsRecord& record) {
        // Saving works on the record in memory, so the record is swapped in, saved and swapped out
        // again. Afterwards file and memory may differ, which is what lets a test tell a value
        // loaded from the file from one that was already in memory.
        const SettingsRecord before = settings.record;
        settings.record = record;
        ASSERT_EQ(settings.save(), 0);
        settings.record = before;
    }

    // The settings file's bytes; empty when there is none.
    std::string settingsFile() const {
        const auto found = files.files.find(settingsFilePath());
        return found == files.files.end() ? std::string() : found->second;
    }

    void open() { configurationDialogProc(dialog, WindowMessage{MessageKind::Create}); }
    bool command(int id, int notification = NOTIFY_CLICKED) {
        return configurationDialogProc(dialog,
                                       WindowMessage{MessageKind::Command, id, notification});
    }
    void type(int id, const std::string& text) {
        // The text has to be in place before the command, because the procedure may read the
        // control while it handles the notification.
        windows.texts[{dialog, id}] = text;
        command(id, NOTIFY_TEXT_CHANGED);
    }
    // A click on an automatic check box turns its mark over before the command.
    void click(int id) {
        // A box the fake has not seen yet is created unchecked by the lookup, so its first click
        // checks it.
        windows.checks[{dialog, id}] = !windows.checks[{dialog, id}];
        command(id);
    }
    // Returns true when the entries are accepted and the dialog ends, false when an entry is
    // rejected and the dialog stays open.
    bool ok() { return command(ID_OK); }

    std::string text(int id) { return windows.controlText(dialog, id); }
    bool checkedBox(int id) { return windows.isChecked(dialog, id); }
    bool enabledControl(int id) {
        // A control that was never enabled or disabled counts as disabled, so an expectation of
        // true holds only if the enabling was really asked for.
        const auto found = windows.enabled.find({dialog, id});
        return found != windows.enabled.end() && found->second;
    }
    // Looks for an entry, not at its value, because the result of an ended dialog is 0 and could
    // not be told from a missing one.
    bool ended() const { return windows.dialogResults.count(dialog) != 0; }

    // The alarm switched on with an existing wave file and a level.
    void alarmOn(const std::string& file = "/snd/alarm.wav", const std::string& level = "20") {
        // The file only has to exist in the fake; the four bytes are enough for OK to accept it.
        files.files[file] = "RIFF";
        // Clicks only when the box is unchecked, since a second click would switch the alarm off
        // again.
        if (!checkedBox(ID_PLAY_SOUND)) {
            click(ID_PLAY_SOUND);
        }
        type(ID_SOUND_FILE, file);
        type(ID_SOUND_LEVEL, level);
    }

    FakeFileChooser chooser;
};

TEST_F(ConfigurationDialogTest, OpeningFillsTheControlsFromTheFile) {
    // The member defaults describe the dialog for a default record, so a case names only what
    // differs from it. The fourth check is true because the mini monitor is on top by default.
    struct Case {
        const char* situation;
        std::function<void(SettingsRecord&)> stored;  // nothing: no settings file
        const char* sampleTime = "10.0";
        const char* flashThreshold = "10";
        // 1052, 1053, 1033, 1038, 1039
        std::array<bool, 5> checks = {false, false, false, true, false};
        bool startMiniEnabled = false;
        bool soundEnabled = false;
        const char* level = "";
        const char* file = "";
        // The trackbar runs against the opacity: position is 255 minus miniAlpha. The default
        // alpha of 190 gives 65, 255 gives 0 and 0 gives 255; an alpha of 300 is held at position
        // 0 instead of going to -45.
        int position = 65;
    };
    const auto playing = [](SettingsRecord& r) {
        r.playSound = 1;
        r.soundLevelPercent = 15;
        std::strcpy(r.soundFile, "/snd/alarm.wav");
    };
    const Case cases[] = {
        {.situation = "no_settings_file", .stored = nullptr},
        {.situation = "alarm_on",
         .stored = playing,
         .checks = {false, false, false, true, true},
         .soundEnabled = true,
         .level = "15",
         .file = "/snd/alarm.wav"},
        {.situation = "alarm_off_keeps_its_level_and_file_out_of_sight",
         .stored =
             [](SettingsRecord& r) {
                 r.soundLevelPercent = 15;
                 std::strcpy(r.soundFile, "/snd/alarm.wav");
             }},
        {.situation = "start_sampling_enables_start_mini",
         .stored = [](SettingsRecord& r) { r.startSamplingOnRun = 1; },
         .checks = {true, false, false, true, false},
         .startMiniEnabled = true},
        {.situation = "both_start_options",
         .stored =
             [](SettingsRecord& r) {
                 // With both options on, the second box is enabled and checked. With
                 // startMiniOnRun alone, as in the next case, it is shown disabled and unchecked,
                 // whatever the file says.
                 r.startSamplingOnRun = 1;
                 r.startMiniOnRun = 1;
             },
         .checks = {true, true, false, true, false},
         .startMiniEnabled = true},
        {.situation = "start_mini_without_start_sampling_shows_unchecked",
         .stored = [](SettingsRecord& r) { r.startMiniOnRun = 1; }},
        {.situation = "only_exactly_1_is_on",
         .stored =
             [](SettingsRecord& r) {
                 // Flags are compared with 1, not tested for being nonzero. The value 255
                 // therefore turns off even the on-top box that is checked by default, and 3 in
                 // startSamplingOnRun leaves the start mini box disabled.
                 r.autoLog = 2;
                 r.miniAlwaysOnTop = 255;
                 r.playSound = 2;
                 r.startSamplingOnRun = 3;
             },
         .checks = {false, false, false, false, false}},
        {.situation = "one_decimal_and_negative_threshold",
         .stored =
             [](SettingsRecord& r) {
                 // Shown with one decimal, 0.26 becomes 0.3. The huge sample time further down
                 // needs 41 characters in the same format, so the text must not be cut to the
                 // length of an ordinary entry.
                 r.sampleTimeSec = 0.26f;
                 r.flashThresholdPercent = -5;
                 r.autoLog = 1;
             },
         .sampleTime = "0.3",
         .flashThreshold = "-5",
         .checks = {false, false, true, true, false}},
        {.situation = "opaque_mini",
         .stored = [](SettingsRecord& r) { r.miniAlpha = 255; },
         .position = 0},
        {.situation = "invisible_mini",
         .stored = [](SettingsRecord& r) { r.miniAlpha = 0; },
         .position = 255},
        {.situation = "alpha_beyond_a_byte_stops_at_the_opaque_end",
         .stored = [](SettingsRecord& r) { r.miniAlpha = 300; },
         .position = 0},
        {.situation = "huge_sample_time",
         .stored = [](SettingsRecord& r) { r.sampleTimeSec = 3.4e38f; },
         .sampleTime = "339999995214436424907732413799364296704.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // The framework runs SetUp only once for the whole test. Without this call the file, the
        // controls and the boxes of the previous case would still be there.
        SetUp();
        if (c.stored) {
            // Starts from the default record, so that a case changes just the members it sets.
            SettingsRecord record = Settings().record;
            c.stored(record);
            storeFile(record);
        }
        open();
        EXPECT_EQ(text(ID_SAMPLE_TIME), c.sampleTime);
        EXPECT_EQ(text(ID_FLASH_THRESHOLD), c.flashThreshold);
        const int checkBoxes[] = {ID_START_SAMPLING, ID_START_MINI, ID_AUTO_LOG, ID_ALWAYS_ON_TOP,
                                  ID_PLAY_SOUND};
        for (std::size_t i = 0; i < c.checks.size(); ++i) {
            EXPECT_EQ(checkedBox(checkBoxes[i]), c.checks[i]) << checkBoxes[i];
        }
        EXPECT_EQ(enabledControl(ID_START_MINI), c.startMiniEnabled);
        for (const int id : soundControls) {
            EXPECT_EQ(enabledControl(id), c.soundEnabled) << id;
        }
        EXPECT_EQ(text(ID_SOUND_LEVEL), c.level);
        EXPECT_EQ(text(ID_SOUND_FILE), c.file);
        EXPECT_EQ((windows.trackbarRanges[{dialog, ID_TRANSPARENCY}]), std::make_pair(0, 255));
        EXPECT_EQ(windows.trackbarPosition(dialog, ID_TRANSPARENCY), c.position);
        EXPECT_TRUE(enabledControl(ID_TRANSPARENCY));
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_FALSE(ended());
    }
}

TEST_F(ConfigurationDialogTest, SoundFileOfAFullFieldShowsAllItsBytes) {
    SettingsRecord record = Settings().record;
    record.playSound = 1;
    // All 256 bytes are filled, so reading the field as a C string would run past its end. The
    // length of the field has to bound the copy.
    std::memset(record.soundFile, 'a', sizeof record.soundFile);  // no terminator
    storeFile(record);
    open();
    EXPECT_EQ(text(ID_SOUND_FILE), std::string(256, 'a'));
}

// Creating the dialog loads the file over the whole record, not just the members that have a
// control. The position of the mini monitor, which the dialog does not show, therefore goes back
// to the saved 0, 0.
TEST_F(ConfigurationDialogTest, OpeningReplacesTheValuesInMemoryByTheFile) {
    storeFile(Settings().record);
    settings.record.miniX = 300;  // the mini monitor moved since the last save
    settings.record.miniY = 200;
    open();
    EXPECT_EQ(settings.record.miniX, 0);
    EXPECT_EQ(settings.record.miniY, 0);
}

// With nothing to load, the dialog shows the record as it stands, here 2.5 instead of the default
// 10.0.
TEST_F(ConfigurationDialogTest, WithoutAFileTheValuesInMemoryStay) {
    settings.record.sampleTimeSec = 2.5f;
    open();
    EXPECT_EQ(text(ID_SAMPLE_TIME), "2.5");
}

TEST_F(ConfigurationDialogTest, TransparencyOnlyOnTheNtFamily) {
    const int platforms[] = {PLATFORM_WIN32_NT, PLATFORM_WIN32_WINDOWS, 0};
    for (const int platform : platforms) {
        SCOPED_TRACE(platform);
        // The platform is set after SetUp and before the dialog opens, because opening is what
        // decides on the trackbar and its label.
        SetUp();
        version.version = VersionInfo{platform, 4, 10};
        open();
        const bool nt = platform == PLATFORM_WIN32_NT;
        EXPECT_EQ(enabledControl(ID_TRANSPARENCY), nt);
        EXPECT_EQ(
            text(ID_TRANSPARENCY_LABEL),
            nt ? "" : "Transparency not supported in this windows version (min needed: 2000)");
        // The position is set even where the trackbar is disabled. OK reads it back as 255 - 65 =
        // 190, so saving on such a platform does not alter the stored opacity.
        EXPECT_EQ(windows.trackbarPosition(dialog, ID_TRANSPARENCY), 65);
        ASSERT_TRUE(ok());
        EXPECT_EQ(settings.record.miniAlpha, 190) << "the unmoved trackbar keeps the opacity";
    }
}

// Follows one open dialog through a chain of commands; every step relies on the marks that the
// steps before it left.
TEST_F(ConfigurationDialogTest, EnablingRulesRunBeforeEveryCommand) {
    open();
    click(ID_PLAY_SOUND);
    for (const int id : soundControls) {
        EXPECT_TRUE(enabledControl(id)) << id;
    }
    click(ID_START_SAMPLING);
    EXPECT_TRUE(enabledControl(ID_START_MINI));
    click(ID_START_MINI);

    // Marks changed without a command of their own follow at the next command of any kind.
    windows.checks[{dialog, ID_PLAY_SOUND}] = false;
    // Written straight into the fake, unlike click, so no command reaches the procedure. The sound
    // controls are still enabled until the text change below arrives.
    windows.checks[{dialog, ID_START_SAMPLING}] = false;
    EXPECT_TRUE(enabledControl(ID_SOUND_FILE));
    type(ID_SAMPLE_TIME, "5");
    for (const int id : soundControls) {
        EXPECT_FALSE(enabledControl(id)) << id;
    }
    EXPECT_FALSE(enabledControl(ID_START_MINI));
    EXPECT_TRUE(checkedBox(ID_START_MINI)) << "disabled, still checked";
    windows.checks[{dialog, ID_PLAY_SOUND}] = true;
    // The enabling rules do not depend on which control sent the command; even an unknown id
    // brings the sound controls back.
    command(4711);
    EXPECT_TRUE(enabledControl(ID_BROWSE)) << "a command of no control of the dialog";

    // A start mini box checked but disabled is stored as off.
    windows.checks[{dialog, ID_PLAY_SOUND}] = false;
    // The alarm was unchecked just before, because with it on and no file entered OK would be
    // rejected. The start mini box still carries its mark, but start sampling is off, so both
    // options are stored as 0.
    ASSERT_TRUE(ok());
    EXPECT_EQ(settings.record.startSamplingOnRun, 0);
    EXPECT_EQ(settings.record.startMiniOnRun, 0);
}

// Checks the messages and their order: sound file first, then level, flash threshold and sample
// time. Cases with several bad entries show that only the first one is reported, in a single box.
TEST_F(ConfigurationDialogTest, EachRejectionNamesTheFirstFailingEntry) {
    // 5 + 247 + 4 = 256 bytes fill the field and leave no room for a terminator. The path is
    // refused although alarmOn creates the file.
    const std::string longPath = "/snd/" + std::string(247, 'x') + ".wav";  // 256 bytes
    struct Case {
        const char* situation;
        std::function<void(ConfigurationDialogTest&)> enter;
        const char* message;
    };
    // Builds the function that types one entry. The text is captured by value, because the
    // function is kept in the table and called after the argument is gone. Among the entries, 0x10
    // is refused although 16 would be in range, and so is a 10 behind nine blanks.
    const auto badSampleTime = [](const std::string& entry) {
        return [entry](ConfigurationDialogTest& t) { t.type(ID_SAMPLE_TIME, entry); };
    };
    const Case cases[] = {
        {"alarm_without_file",
         [](ConfigurationDialogTest& t) {
             t.alarmOn("/snd/a.wav");
             t.type(ID_SOUND_FILE, "");
         },
         "Please enter a sound file to play"},
        {"missing_file_comes_before_everything_else",
         [](ConfigurationDialogTest& t) {
             t.alarmOn("/snd/a.wav", "500");
             // The path was entered while the file existed; erasing it afterwards leaves a
             // well-formed name with nothing to open. Level, threshold and sample time are bad as
             // well, yet the missing file is what gets reported.
             t.files.files.erase("/snd/a.wav");
             t.type(ID_FLASH_THRESHOLD, "500");
             t.type(ID_SAMPLE_TIME, "0");
         },
         "Please enter a valid sound file to play, coudn't open file"},
        {"path_longer_than_the_field_even_when_it_exists",
         [longPath](ConfigurationDialogTest& t) { t.alarmOn(longPath); },
         "Please enter a valid sound file to play, coudn't open file"},
        {"upper_case_extension", [](ConfigurationDialogTest& t) { t.alarmOn("/snd/ALARM.WAV"); },
         "Please enter a wave (.wav) file to play, wrong filetype"},
        {"point_only_in_a_folder_name",
         [](ConfigurationDialogTest& t) { t.alarmOn("/snd/sounds.wav/alarm"); },
         "Please enter a wave (.wav) file to play, wrong filetype"},
        {"no_point", [](ConfigurationDialogTest& t) { t.alarmOn("/snd/alarm"); },
         "Please enter a wave (.wav) file to play, wrong filetype"},
        {"wav_then_more", [](ConfigurationDialogTest& t) { t.alarmOn("/snd/alarm.wave"); },
         "Please enter a wave (.wav) file to play, wrong filetype"},
        {"level_101_before_a_bad_threshold",
         [](ConfigurationDialogTest& t) {
             t.alarmOn("/snd/alarm.wav", "101");
             t.type(ID_FLASH_THRESHOLD, "101");
         },
         "Please enter a Level % between 0 and 100"},
        {"level_negative", [](ConfigurationDialogTest& t) { t.alarmOn("/snd/alarm.wav", " -1"); },
         "Please enter a Level % between 0 and 100"},
        {"threshold_101_before_a_bad_sample_time",
         [](ConfigurationDialogTest& t) {
             t.type(ID_FLASH_THRESHOLD, "101");
             t.type(ID_SAMPLE_TIME, "0");
         },
         "Please enter a Flash level % between 0 and 100"},
        {"threshold_negative", [](ConfigurationDialogTest& t) { t.type(ID_FLASH_THRESHOLD, "-1"); },
         "Please enter a Flash level % between 0 and 100"},
        {"sample_time_0.09", badSampleTime("0.09"), sampleTimeMessage},
        {"sample_time_600.1", badSampleTime("600.1"), sampleTimeMessage},
        {"sample_time_letters", badSampleTime("ten"), sampleTimeMessage},
        {"sample_time_empty", badSampleTime(""), sampleTimeMessage},
        {"sample_time_nan", badSampleTime("nan"), sampleTimeMessage},
        {"sample_time_inf", badSampleTime("inf"), sampleTimeMessage},
        {"sample_time_hexadecimal", badSampleTime("0x10"), sampleTimeMessage},
        {"sample_time_overflowing", badSampleTime("1e9999"), sampleTimeMessage},
        {"sample_time_minus_zero", badSampleTime("-0"), sampleTimeMessage},
        {"sample_time_negative", badSampleTime("-10"), sampleTimeMessage},
        {"sample_time_beyond_9_characters", badSampleTime("1234567891"), sampleTimeMessage},
        {"sample_time_after_9_blanks", badSampleTime("         10"), sampleTimeMessage},
        {"sample_time_10000_characters", badSampleTime(std::string(10000, '7')), sampleTimeMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        SetUp();
        // With a file present, the later comparison is between real contents and not between two
        // empty strings.
        storeFile(Settings().record);
        const std::string fileBefore = settingsFile();
        open();
        c.enter(*this);
        // Taken after opening, which loads the record, and after the entries, so that any
        // difference found later comes from OK alone.
        const SettingsRecord before = settings.record;
        const auto entries = windows.texts;
        EXPECT_FALSE(ok());
        EXPECT_FALSE(ended());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.message);
        EXPECT_EQ(boxes.shown[0].caption, "Input error");
        EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Warning);
        EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(boxes.shown[0].owner, dialog);
        EXPECT_TRUE(sameRecord(settings.record, before)) << "nothing stored";
        EXPECT_EQ(settingsFile(), fileBefore) << "nothing saved";
        EXPECT_EQ(windows.texts, entries) << "every entry as it was";
    }
}

// Shows how lenient the reading of numbers is: leading blanks, a plus sign, leading zeros and
// trailing text are accepted, and an empty level or threshold counts as 0. Both ends of the
// ranges, 0.1 and 600 as well as 0 and 100, are valid.
TEST_F(ConfigurationDialogTest, AcceptedEntriesAndWhatIsStored) {
    struct Case {
        const char* sampleTime;
        const char* flashThreshold;
        const char* level;  // nullptr: the alarm stays off
        float storedSampleTime;
        std::int32_t storedThreshold;
        std::uint16_t storedLevel;
    };
    const Case cases[] = {
        {"0.1", "0", "0", 0.1f, 0, 0},
        {"600", "100", "100", 600.0f, 100, 100},
        {"600.00001", "", "", 600.0f, 0, 0},  // 600 in float precision; empty fields are 0
        {" 12.5 s", "7", " +7 %", 12.5f, 7, 7},
        {"1e2", "00000000050", "000000099", 100.0f, 50, 99},
        {"+2.5e-1", "99999999999", nullptr, 0.25f, 0, 0},  // beyond 32 bits reads as 0
        {".5", "42abc", nullptr, 0.5f, 42, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sampleTime);
        SetUp();
        open();
        type(ID_SAMPLE_TIME, c.sampleTime);
        type(ID_FLASH_THRESHOLD, c.flashThreshold);
        // Without a level the alarm box is never clicked, and the stored level is expected to be
        // 0.
        if (c.level != nullptr) {
            alarmOn("/snd/alarm.wav", c.level);
        }
        EXPECT_TRUE(ok());
        EXPECT_TRUE(ended());
        EXPECT_EQ(windows.dialogResults[dialog], 0);
        // Exact equality works here because the expected values are floats too. Near 600
        // neighbouring floats lie about 0.00006 apart, so 600.00001 rounds to 600 and passes the
        // upper limit.
        EXPECT_EQ(settings.record.sampleTimeSec, c.storedSampleTime);
        EXPECT_EQ(settings.record.flashThresholdPercent, c.storedThreshold);
        EXPECT_EQ(settings.record.soundLevelPercent, c.storedLevel);
        EXPECT_EQ(settings.record.playSound, c.level != nullptr ? 1 : 0);
    }
}

// The entry is compared with the stored value as a number, not as text: 10 and 10.000 both equal
// 10.0 and bring no box. An untouched 0.1 reads back as the same float and is no change either.
TEST_F(ConfigurationDialogTest, SampleTimeChangeBoxOnlyForADifferentValue) {
    struct Case {
        float stored;
        const char* entry;  // nullptr: as the dialog showed it
        bool box;
        float after;
    };
    const Case cases[] = {
        {10.0f, "10", false, 10.0f},  {10.0f, "10.000", false, 10.0f}, {10.0f, "12", true, 12.0f},
        {0.26f, nullptr, true, 0.3f},  // shown as 0.3, so OK alone changes it
        {0.1f, nullptr, false, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry == nullptr ? "unedited" : c.entry);
        SetUp();
        SettingsRecord record = Settings().record;
        record.sampleTimeSec = c.stored;
        storeFile(record);
        open();
        if (c.entry != nullptr) {
            type(ID_SAMPLE_TIME, c.entry);
        }
        ASSERT_TRUE(ok());
        if (c.box) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text,
                      "New sample time will be used the next time 'Start' is clicked");
            EXPECT_EQ(boxes.shown[0].caption, "Sample time change");
            EXPECT_EQ(boxes.shown[0].icon, MessageIcon::None);
            EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::Ok);
            EXPECT_EQ(boxes.shown[0].owner, dialog);
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
        EXPECT_EQ(settings.record.sampleTimeSec, c.after);
    }
}

// Sets every control away from its default and compares the whole record, so a member that OK
// forgets or overwrites shows up.
TEST_F(ConfigurationDialogTest, OkStoresEveryMemberAndSavesTheFile) {
    SettingsRecord record = Settings().record;
    record.miniX = -40;
    record.miniY = 700;
    record.padding1 = 0x5A;  // padding is carried as it was loaded
    storeFile(record);
    open();
    type(ID_SAMPLE_TIME, "2.5");
    type(ID_FLASH_THRESHOLD, "25");
    click(ID_START_SAMPLING);
    click(ID_START_MINI);
    click(ID_AUTO_LOG);
    // On by default, so this click switches it off; the other check boxes here go on.
    click(ID_ALWAYS_ON_TOP);
    alarmOn("/home/user/sounds/low battery.wav", "15");
    // No command goes with this move, so OK has to read the position itself. 255 - 100 gives the
    // opacity of 155 expected below.
    windows.setTrackbarPosition(dialog, ID_TRANSPARENCY, 100);
    ASSERT_TRUE(ok());

    // Copied from the stored record, so that miniX, miniY and the padding byte must come through
    // OK unchanged.
    SettingsRecord expected = record;
    expected.sampleTimeSec = 2.5f;
    expected.flashThresholdPercent = 25;
    expected.autoLog = 1;
    expected.miniAlwaysOnTop = 0;
    expected.playSound = 1;
    expected.soundLevelPercent = 15;
    std::strcpy(expected.soundFile, "/home/user/sounds/low battery.wav");
    expected.miniAlpha = 155;
    expected.startSamplingOnRun = 1;
    expected.startMiniOnRun = 1;
    EXPECT_TRUE(sameRecord(settings.record, expected));
    EXPECT_EQ(settingsFile(), encodeSettingsFile(expected));
    EXPECT_EQ(windows.calls.back(), "endDialog 0");
}

TEST_F(ConfigurationDialogTest, AlarmOffStoresLevelZeroAndAnEmptyName) {
    SettingsRecord record = Settings().record;
    record.playSound = 1;
    record.soundLevelPercent = 15;
    std::strcpy(record.soundFile, "/snd/alarm.wav");
    storeFile(record);
    open();
    click(ID_PLAY_SOUND);
    ASSERT_TRUE(ok());
    const std::string file = settingsFile();
    // Decoded from the saved bytes instead of taken from memory, so the test covers what reached
    // the file.
    SettingsRecord saved{};
    decodeSettingsFile(file, saved);
    EXPECT_EQ(saved.playSound, 0);
    EXPECT_EQ(saved.soundLevelPercent, 0);
    EXPECT_EQ(soundFilePath(saved), "");
    // Only the first of the 14 characters of the old path was overwritten by the terminator; the
    // 13 after it remain.
    EXPECT_EQ(std::string(saved.soundFile + 1, 13), "snd/alarm.wav")
        << "the bytes after the new terminator keep their contents";
}

TEST_F(ConfigurationDialogTest, AShorterPathReplacesOnlyTheBytesUpToItsTerminator) {
    SettingsRecord record = Settings().record;
    record.playSound = 1;
    std::strcpy(record.soundFile, "/snd/a-long-name.wav");
    storeFile(record);
    open();
    alarmOn("/b.wav");
    ASSERT_TRUE(ok());
    // The new path takes 6 bytes and its terminator the seventh. From offset 7 on the old text is
    // still there, and the 21 bytes compared end with the terminator of the old path.
    EXPECT_EQ(std::memcmp(settings.record.soundFile, "/b.wav\0long-name.wav", 21), 0);
}

TEST_F(ConfigurationDialogTest, AFullLengthPathIsStoredTerminatedInItsField) {
    // 5 + 246 + 4 = 255 bytes is the longest path that fits, with the last byte of the field left
    // for the terminator.
    const std::string path = "/snd/" + std::string(246, 'x') + ".wav";  // 255 bytes
    open();
    alarmOn(path);
    ASSERT_TRUE(ok());
    EXPECT_EQ(std::string(settings.record.soundFile, 255), path);
    EXPECT_EQ(settings.record.soundFile[255], '\0');
}

TEST_F(ConfigurationDialogTest, CancelEscapeAndCloseStoreNothing) {
    storeFile(Settings().record);
    open();
    // Set after opening, so this value must survive: cancelling neither stores the entries nor
    // loads the file again.
    settings.record.miniX = 300;  // the mini monitor moved while the dialog was open
    type(ID_SAMPLE_TIME, "42");
    type(ID_FLASH_THRESHOLD, "55");
    click(ID_AUTO_LOG);
    // With the file gone, any save would show as a new entry, even one that wrote the same
    // contents.
    files.files.clear();
    EXPECT_TRUE(command(ID_CANCEL));
    EXPECT_TRUE(ended());
    EXPECT_EQ(windows.dialogResults[dialog], 0);
    EXPECT_EQ(settings.record.miniX, 300);
    EXPECT_EQ(settings.record.sampleTimeSec, 10.0f);
    EXPECT_EQ(settings.record.flashThresholdPercent, 10);
    EXPECT_EQ(settings.record.autoLog, 0);
    EXPECT_TRUE(files.files.empty()) << "nothing saved";
    EXPECT_TRUE(boxes.shown.empty());
}

// The position is lost on opening, when the file is loaded over the record, and Cancel does not
// bring it back. Compare the previous test, where the move came after opening and was kept.
TEST_F(ConfigurationDialogTest, CancelAfterAMovedMiniMonitorRestoresTheSavedPosition) {
    SettingsRecord record = Settings().record;
    record.miniX = 40;
    record.miniY = 50;
    storeFile(record);
    settings.record.miniX = 600;  // dragged and closed since the last save
    settings.record.miniY = 500;
    // The dialog runs to its end inside mainWindowProc, so the command that closes it has to be
    // queued beforehand.
    windows.scriptedCommands = {ID_CANCEL};
    mainWindowProc(window, WindowMessage{MessageKind::Command, ID_CONFIGURATION, NOTIFY_CLICKED});
    EXPECT_EQ(settings.record.miniX, 40);
    EXPECT_EQ(settings.record.miniY, 50);
}

TEST_F(ConfigurationDialogTest, ConfigurationButtonOpensTheDialogWhereItsTemplateSays) {
    windows.scriptedCommands = {ID_OK};
    mainWindowProc(window, WindowMessage{MessageKind::Command, ID_CONFIGURATION, NOTIFY_CLICKED});
    EXPECT_NE(std::find(windows.calls.begin(), windows.calls.end(), "dialog OPTIONS"),
              windows.calls.end());
    // A dialog centred on the main window would be moved, which the fake records as a call
    // starting with "move".
    EXPECT_EQ(std::count_if(windows.calls.begin(), windows.calls.end(),
                            [](const std::string& call) { return call.starts_with("move"); }),
              0)
        << "not centred on the main window";
    EXPECT_EQ(windows.calls.back(), "endDialog 0");
    SettingsRecord expected = Settings().record;
    expected.soundLevelPercent = 0;  // the alarm is off
    EXPECT_EQ(settingsFile(), encodeSettingsFile(expected)) << "OK saved";
}

// A failed save does not undo the store or keep the dialog open: the new threshold stays in memory
// and OK still returns true. The sample time is left alone, so the save failure is the only box.
TEST_F(ConfigurationDialogTest, UnwritableSettingsFileKeepsTheValuesAndEndsTheDialog) {
    open();
    type(ID_FLASH_THRESHOLD, "33");
    files.replaceFails = true;
    ASSERT_TRUE(ok());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Unable to save configuration file because: Permission denied");
    EXPECT_EQ(boxes.shown[0].caption, "Unable to save config");
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(boxes.shown[0].owner, dialog);
    EXPECT_EQ(settings.record.flashThresholdPercent, 33);
    EXPECT_TRUE(ended());
}

// A message box runs its own message loop, so timer ticks can arrive in the middle of OK. The
// sample time box comes before the store and the save failure box after it; a tick in either must
// find a record that is wholly old or wholly new.
TEST_F(ConfigurationDialogTest, TicksInsideItsBoxesReadWholeSettings) {
    driver.interfaces = {FakeBatteryDriver::Interface{}};
    // A charge of 50 lies below the new alarm level of 60, so a tick that already sees the new
    // settings sounds the alarm.
    power.status = {0, 0, 50, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};
    beginRun(100, 0);
    open();
    type(ID_SAMPLE_TIME, "2");  // so that OK shows the sample time box
    type(ID_FLASH_THRESHOLD, "60");
    alarmOn("/snd/alarm.wav", "60");
    files.replaceFails = true;  // and then the save failure box
    const SettingsRecord old = settings.record;
    std::vector<SettingsRecord> seen;
    // Runs once for each box shown, which gives one snapshot before the store and one after it.
    boxes.whileOpen = [&] {
        sampleTick(window);  // the sample timer fires inside the box's loop
        seen.push_back(settings.record);
    };
    ASSERT_TRUE(ok());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(sameRecord(seen[0], old)) << "before the store: all old";
    EXPECT_TRUE(sameRecord(seen[1], settings.record)) << "after it: all new";
    EXPECT_EQ(seen[1].soundLevelPercent, 60);
    // The old record has the alarm off, so the tick in the first box stays silent and exactly one
    // sound is expected.
    ASSERT_EQ(sound.played.size(), 1u) << "the tick after the store plays the new alarm";
    EXPECT_EQ(sound.played[0], "/snd/alarm.wav");
    EXPECT_EQ(monitorState.sampleCount, 2);
}

// The timer gets its interval in milliseconds when a run starts, 10.0 s giving 10000 and 2.5 s
// giving 2500. OK changes the record but leaves a running timer alone.
TEST_F(ConfigurationDialogTest, ANewSampleTimeWaitsForTheNextStart) {
    driver.interfaces = {FakeBatteryDriver::Interface{}};
    power.status = {0, 0, 80, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};
    Start(window);
    ASSERT_EQ((windows.timers[{window, TIMER_SAMPLE}]), 10000u);
    open();
    type(ID_SAMPLE_TIME, "2.5");
    ASSERT_TRUE(ok());
    EXPECT_EQ((windows.timers[{window, TIMER_SAMPLE}]), 10000u) << "the run keeps its interval";
    Stop(window);
    Start(window);
    EXPECT_EQ((windows.timers[{window, TIMER_SAMPLE}]), 2500u);
}

TEST_F(ConfigurationDialogTest, BrowsePutsTheChosenPathIntoTheField) {
    open();
    click(ID_PLAY_SOUND);
    type(ID_SOUND_FILE, "/snd/old.wav");
    struct Case {
        std::optional<std::string> choice;
        const char* field;
    };
    const Case cases[] = {
        {std::nullopt, "/snd/old.wav"},                // cancelled
        {std::string(256, 'y'), "/snd/old.wav"},       // longer than the field
        {"/home/user/new.wav", "/home/user/new.wav"},  // not checked before OK
    };
    // There is no SetUp in this loop: the cases share one dialog, and their order matters. The
    // first two leave the old path in the field, so the third request still starts from it.
    for (const Case& c : cases) {
        chooser.choice = c.choice;
        // False because the dialog stays open, as after a rejected OK.
        EXPECT_FALSE(command(ID_BROWSE));
        EXPECT_EQ(text(ID_SOUND_FILE), c.field);
    }
    ASSERT_EQ(chooser.asked.size(), 3u);
    EXPECT_EQ(chooser.asked[0].owner, dialog);
    EXPECT_EQ(chooser.asked[0].title, "Select a sound file");
    EXPECT_EQ(chooser.asked[0].filterName, "Wave Files (*.wav)");
    EXPECT_EQ(chooser.asked[0].pattern, "*.wav");
    EXPECT_EQ(chooser.asked[0].defaultExtension, "wav");
    // Each time from the file that the field holds then.
    EXPECT_EQ(chooser.asked[0].current, "/snd/old.wav");
    EXPECT_EQ(chooser.asked[2].current, "/snd/old.wav");
    EXPECT_FALSE(ended());
    EXPECT_TRUE(boxes.shown.empty());
}

// Asking for help ends nothing: the command returns false and the dialog has no result yet.
TEST_F(ConfigurationDialogTest, HelpShowsTheConfigurationTopic) {
    open();
    EXPECT_FALSE(command(ID_HELP));
    ASSERT_EQ(help.shown.size(), 1u);
    EXPECT_EQ(help.shown[0].second, 2003);
    EXPECT_FALSE(ended());
}

}  // namespace
