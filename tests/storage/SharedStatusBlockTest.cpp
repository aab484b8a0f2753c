/*
 * Checks a fixed-size status record on its whole way from a sampling process to a reading one. The
 * fixtures point the global ports at fakes; a BatterySlotSet takes the sample, fillFrom copies it
 * into a SharedStatusBlock and publish puts it in the named section. The first tests look at the
 * section's bytes in memory; later ones use a real file in a scratch runtime folder and run the
 * reader program on it, judging by exit status and text. The port for shared memory must be set
 * before a block is constructed, and the block's lifetime stands for the monitor's. The last tests
 * cover formatting and the command line.
 */
#include "storage/SharedStatusBlock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "PrivateMounts.h"
#include "fakes/FakeBatteryDriver.h"
#include "fakes/FakeSharedMemory.h"
#include "fakes/FakeSystemPower.h"
#include "platform/Ports.h"
#include "platform/linux/LinuxSharedMemory.h"
#include "platform/linux/StandardError.h"
#include "support/FixtureTree.h"
#include "support/ScopedEnvironment.h"
#include "support/StreamText.h"
#include "tools/quenvor-status/SharedStatusText.h"

namespace {

using Level = BatteryInformationLevel;

// The status is the exit code, or -1 when the program could not be started or did not exit
// normally; the text holds standard output and standard error together.
struct Output {
    int status;
    std::string text;
};

// Runs the reader program as another process would.
Output runStatusReader(const std::string& arguments) {
    // The shell splits the arguments, so "--section Other" arrives as two; a value with spaces or
    // shell characters would need its own quoting.
    const std::string command = std::string(QUENVOR_STATUS_BINARY) + " " + arguments + " 2>&1";
    Output output{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    // Reads until end of file before pclose, so a long output cannot leave the reader blocked on a
    // full pipe. A count of 0 ends the loop.
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.text.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// One fake machine with a battery and an empty bay. The ports hold plain pointers to the members
// here, so a derived SetUp has to run this one before it takes a sample.
class SharedStatusBlockTest : public testing::Test {
  protected:
    void SetUp() override {
        ports.batteryDriver = &driver;
        ports.systemPower = &power;
        FakeBatteryDriver::Interface battery;
        // Fills the ID field to its last unit, which leaves no room for a terminator.
        battery.setText(Level::BatteryUniqueID, std::u16string(256, u'Q'));
        BatteryInformation info{};
        info.Capabilities = BATTERY_SYSTEM_BATTERY;
        info.FullChargedCapacity = 40000;
        std::memcpy(info.Chemistry, "LION", 4);
        battery.setInformation(info);
        // With the full charge of 40000 set above, a remaining 5000 gives 5000 / 40000 = 12.5
        // percent, the figure the tests look for. The negative rate shows that the sign survives
        // the copy.
        battery.status = BatteryStatus{BATTERY_DISCHARGING, 5000, 11558, -15453};
        FakeBatteryDriver::Interface emptyBay;
        // A bay whose tag query fails still counts as a device but not as a battery: hence
        // deviceCount 2 and batteryCount 1.
        emptyBay.tagFails = true;
        driver.interfaces = {battery, emptyBay};
        // The 255 is BatteryLifePercent; it must reach the record as it is, not clamped to 100.
        power.status = {0, 2, 255, 0, 0xFFFFFFFF, 0xFFFFFFFF};
    }
    // The ports are global and outlive the fixture, so they are emptied before the fakes they
    // point to are destroyed.
    void TearDown() override { ports = Ports{}; }

    FakeBatteryDriver driver;
    FakeSystemPower power;
};

TEST_F(SharedStatusBlockTest, RecordCopiesTheSetWhateverItsFlags) {
    FakeSharedMemory memory;
    ports.sharedMemory = &memory;
    SharedStatusBlock block;
    // A reference, not a copy: the checks after publish read the same bytes that it wrote.
    const std::vector<unsigned char>& section = memory.sections[sharedSectionName];
    ASSERT_EQ(section.size(), 2344u);
    EXPECT_EQ(section, std::vector<unsigned char>(2344, 0)) << "nothing before the first tick";

    BatterySlotSet set(noWindow);
    block.fillFrom(set);
    block.publish();
    // Views the raw section as a reader in another process would, by layout alone. The size check
    // above has to pass first.
    const SharedStatusRecord& r = *reinterpret_cast<const SharedStatusRecord*>(section.data());
    EXPECT_EQ(r.valid, 1u);
    EXPECT_EQ(r.deviceCount, 2);
    EXPECT_EQ(r.batteryCount, 1);
    EXPECT_EQ(r.uniqueIdValid[0], 1);
    EXPECT_EQ(r.uniqueId[0][255], u'Q') << "256 units fill the field with no terminator";
    EXPECT_EQ(r.status[0].Rate, -15453);
    EXPECT_EQ(r.info[0].FullChargedCapacity, 40000u);
    // 12.5 has an exact binary form, so the comparison hides no rounding.
    EXPECT_FLOAT_EQ(r.percent[0], 12.5f);
    EXPECT_EQ(r.infoValid[1], 0) << "the empty bay";
    EXPECT_EQ(r.powerStatus.BatteryLifePercent, 255);
}

TEST_F(SharedStatusBlockTest, WithoutASectionPublishDoesNothing) {
    FakeSharedMemory memory;
    // Must be set before the block is constructed, since that is when the block asks for its
    // section.
    memory.createFails = true;
    ports.sharedMemory = &memory;
    SharedStatusBlock block;
    memory.createFails = false;  // a section could be had now, but publish makes none
    BatterySlotSet set(noWindow);
    block.fillFrom(set);
    block.publish();
    // The block's own record is filled even though there is no section to copy it to.
    EXPECT_EQ(block.record.valid, 1u);
    EXPECT_TRUE(memory.sections.empty());
}

// The record in a runtime folder of the test's own, as the monitor and quenvor-status find
// it through XDG_RUNTIME_DIR.
class SharedRecordTest : public SharedStatusBlockTest {
  protected:
    // The folder has to exist before a test constructs a block. The chmod sets the mode whatever
    // the umask left, as a runtime folder must be open to its owner alone.
    void SetUp() override {
        SharedStatusBlockTest::SetUp();
        std::filesystem::create_directories(runtime());
        ::chmod(runtime().c_str(), 0700);
        ports.sharedMemory = &memory;
    }

    std::string runtime() const { return tree.path() + "/runtime"; }
    std::string recordPath() const { return runtime() + "/QuenvorInterface"; }

    // A monitor's block that has published one sample of the fake machine.
    std::unique_ptr<SharedStatusBlock> publishingBlock() {
        // The caller must keep the result: destroying it is how a test ends the monitor, and the
        // last monitor's end removes the file. The slot set dies here, yet later publish calls
        // still work, because the block keeps its own copy of the values.
        auto block = std::make_unique<SharedStatusBlock>();
        BatterySlotSet set(noWindow);
        block->fillFrom(set);
        block->publish();
        return block;
    }

    // What the diagnostics stream received.
    std::string told() { return streamText(diagnostics); }

    // The order of these members matters: runtime() needs the tree, the lines need the diagnostics
    // stream, and the memory needs all of them. Destruction runs the other way, so the folder goes
    // last.
    ScratchTree tree;
    // Set in this process so that the reader started through popen inherits it.
    ScopedEnvironment environment{{"XDG_RUNTIME_DIR", runtime()}};
    std::FILE* diagnostics = std::tmpfile();
    StandardErrorLines diagnosticLines{::fileno(diagnostics)};
    // The second path is where records go when the first, the runtime folder, is empty.
    LinuxSharedMemory memory{runtime(), tree.path(), &diagnosticLines};
};

TEST_F(SharedRecordTest, AnotherProcessReadsThePublishedRecord) {
    {
        SharedStatusBlock block;
        // The record exists from construction on but its valid field is still 0, which the reader
        // tells apart from no record at all (status 1).
        EXPECT_EQ(runStatusReader("").status, 2) << "not valid yet";
        BatterySlotSet set(noWindow);
        block.fillFrom(set);
        block.publish();

        const Output text = runStatusReader("");
        EXPECT_EQ(text.status, 0) << text.text;
        EXPECT_NE(text.text.find("batteryCount: 1\ndeviceCount: 2\n"), std::string::npos);
        EXPECT_NE(text.text.find("Rate -15453"), std::string::npos);
        EXPECT_NE(text.text.find(std::string(256, 'Q')), std::string::npos);

        const Output json = runStatusReader("--json");
        EXPECT_EQ(json.status, 0);
        // rfind with position 0 can match at the start alone, so this checks a prefix and with it
        // the order of the first fields.
        EXPECT_EQ(json.text.rfind("{\"valid\":1,\"batteryCount\":1,\"deviceCount\":2,", 0), 0u)
            << json.text;
        EXPECT_NE(json.text.find("\"Chemistry\":\"LION\""), std::string::npos);
        EXPECT_NE(json.text.find("\"percent\":12.5"), std::string::npos);
        EXPECT_NE(json.text.find("],\"live\":true}\n"), std::string::npos);

        EXPECT_EQ(runStatusReader("--section Other").status, 1) << "another name in the folder";
        // The path leads to the very record that is published, so the refusal must come from the
        // check of the name and not from a missing file.
        EXPECT_EQ(runStatusReader("--section ../runtime/QuenvorInterface").status, 64)
            << "a name, never a path";
    }
    // The block went out of scope above, and its destruction took the file with it.
    EXPECT_EQ(runStatusReader("").status, 1) << "the name goes with the last monitor";
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
    EXPECT_EQ(told(), "");
}

TEST_F(SharedRecordTest, RecordIsAPrivateFileOfTheRuntimeFolder) {
    const auto block = publishingBlock();
    struct stat info {};
    // lstat does not follow a link, so a symbolic link to a regular file would fail the next
    // check.
    ASSERT_EQ(::lstat(recordPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 2344);
    EXPECT_EQ(info.st_uid, ::geteuid());

    // Without a runtime folder: the shared memory object named after the user.
    LinuxSharedMemory fallback{"", tree.path(), nullptr};
    // Without a private folder the name carries the user ID to keep users apart: for ID 1000 it
    // ends in QuenvorInterface-1000.
    EXPECT_EQ(fallback.pathOf(sharedSectionName),
              tree.path() + "/QuenvorInterface-" + std::to_string(::geteuid()));
    const auto section = fallback.create(sharedSectionName, sizeof(SharedStatusRecord));
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(fallback.pathOf(sharedSectionName)));
}

TEST_F(SharedRecordTest, TwoMonitorsShareTheRecordAndTheLastOneRemovesIt) {
    auto first = publishingBlock();
    // A second memory object on the same folder plays another process; the first block keeps the
    // section it got from the first object.
    LinuxSharedMemory secondProcess{runtime(), tree.path(), &diagnosticLines};
    ports.sharedMemory = &secondProcess;
    auto second = std::make_unique<SharedStatusBlock>();
    // Differs from the 255 that the first block published, so the output tells whose sample the
    // record holds.
    power.status.BatteryLifePercent = 42;
    BatterySlotSet set(noWindow);
    second->fillFrom(set);
    second->publish();

    // Ending one of two monitors must not take the name away from the other.
    first.reset();
    const Output live = runStatusReader("--json");
    EXPECT_EQ(live.status, 0) << "the first one's end leaves the second one's record";
    EXPECT_NE(live.text.find("\"BatteryLifePercent\":42"), std::string::npos) << live.text;

    second.reset();
    EXPECT_EQ(runStatusReader("").status, 1);
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
}

// A monitor killed with SIGKILL leaves its record behind. Readers say that no monitor
// runs; the next monitor starts from a new, empty record.
TEST_F(SharedRecordTest, KilledMonitorsRecordIsNeverShownAsLive) {
    // The child writes one byte here once it has published, so the parent does not run the reader
    // too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // Empties the stdio buffers before the fork; otherwise the child would start with a copy of
    // text still waiting to be written.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto block = publishingBlock();
        [[maybe_unused]] const ssize_t said = ::write(ready[1], "r", 1);
        // The child must not return into the test runner, and pause returns after a handled
        // signal, hence the loop. The block stays alive until the kill.
        for (;;) {
            ::pause();
        }
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(runStatusReader("").status, 0) << "live while it runs";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL runs no destructors, so the file stays. The wait before this line makes sure the
    // child has ended and its descriptors are closed before the reader looks.
    ASSERT_TRUE(std::filesystem::exists(recordPath()));

    const Output text = runStatusReader("");
    // The bytes left behind are a complete, valid sample; status 3 shows that the reader also asks
    // whether a monitor still runs.
    EXPECT_EQ(text.status, 3);
    EXPECT_NE(text.text.find("no monitor running"), std::string::npos) << text.text;
    EXPECT_EQ(text.text.find("batteryCount"), std::string::npos) << "no values shown";
    const Output json = runStatusReader("--json");
    EXPECT_EQ(json.status, 3);
    EXPECT_NE(json.text.find("],\"live\":false}"), std::string::npos) << json.text;

    // A new monitor that took over the old bytes would give status 0 here; status 2 means its
    // record starts out not valid.
    SharedStatusBlock next;
    EXPECT_EQ(runStatusReader("").status, 2) << "the dead monitor's values are gone";
}

// The record shortened (by the user, or by a process that had it open) or removed behind
// a running monitor's back: the next publication makes it whole again, without SIGBUS.
TEST_F(SharedRecordTest, ShortenedOrRemovedRecordIsMadeAgainAtTheNextPublication) {
    const auto block = publishingBlock();
    // A file of 100 bytes still has its first page, so writing through an old mapping would not
    // fault, but what lies past the end would not reach the file.
    ASSERT_EQ(::truncate(recordPath().c_str(), 100), 0);
    block->publish();
    EXPECT_EQ(std::filesystem::file_size(recordPath()), 2344u);
    EXPECT_EQ(runStatusReader("").status, 0);

    // At length 0 no page is left behind a mapping, and touching it would raise SIGBUS and end the
    // test program.
    ASSERT_EQ(::truncate(recordPath().c_str(), 0), 0);
    block->publish();
    EXPECT_EQ(runStatusReader("").status, 0);

    // A removed file lives on without its name while it is held open; publishing into it would
    // succeed and no reader would find it.
    ASSERT_EQ(::unlink(recordPath().c_str()), 0);
    block->publish();
    const Output text = runStatusReader("");
    EXPECT_EQ(text.status, 0) << text.text;
    EXPECT_NE(text.text.find("Rate -15453"), std::string::npos);
}

// A runtime folder with no room left: the record cannot be made, which is said once however
// many samples follow, and once more when a sample finds room again and publishes.
TEST_F(SharedRecordTest, FullRuntimeFolderIsSaidOnceAndAgainWhenItPublishes) {
    // The lambda reports by its return value: an empty string when everything held, else what went
    // wrong, which the last check prints.
    const PrivateMountsResult result = inPrivateMounts([&]() -> std::string {
        // A braced list is evaluated from left to right, so the small file system is mounted
        // before the filler takes up its room.
        for (const std::string& failed :
             {mountTmpfs(runtime(), "size=8k,mode=0700"), fillUp(runtime() + "/filler")}) {
            if (!failed.empty()) {
                return failed;
            }
        }
        const std::string full = "quenvor: the shared record is not published: " + recordPath() +
                                 ": " + std::strerror(ENOSPC) + "\n";
        // The helper publishes once and the next line publishes again, so two failed samples stand
        // against a single expected message.
        const auto block = publishingBlock();
        block->publish();
        if (told() != full) {
            return "while full, said: \"" + told() + "\"";
        }
        if (const Output reader = runStatusReader(""); reader.status != 1) {
            return "while full, the reader found a record: " + reader.text;
        }
        std::filesystem::remove(runtime() + "/filler");
        block->publish();
        block->publish();
        // The stream is not cleared in between, so the earlier line is expected in front of the
        // new one; the second publish adds nothing.
        if (told() != full + "quenvor: the shared record is published: " + recordPath() + "\n") {
            return "with room again, said: \"" + told() + "\"";
        }
        if (const Output reader = runStatusReader("");
            reader.status != 0 || reader.text.find("Rate -15453") == std::string::npos) {
            return "with room again, the reader said: " + reader.text;
        }
        return std::string();
    });
    if (result.skipped) {
        GTEST_SKIP() << result.text;
    }
    EXPECT_EQ(result.text, "");
}

// What may stand at the record's name: nothing the programs did not make is written
// through, read or waited on, and the monitor says once why it publishes nothing.
TEST_F(SharedRecordTest, PlantedRecordsAreNeitherUsedNorWaitedOn) {
    // The same reason is expected in the monitor's message and in the reader's output.
    struct Case {
        const char* situation;
        // A plain function pointer takes lambdas without captures, so both paths are passed as
        // arguments.
        void (*plant)(const std::string& path, const std::string& scratch);
        int readerStatus;
        const char* why;
    };
    // The fifo has nobody at its other end: a plain blocking open for reading would wait there and
    // hang the test.
    const Case cases[] = {
        {"symlink_to_a_file_of_the_user",
         [](const std::string& p, const std::string& scratch) {
             std::filesystem::create_symlink(scratch + "/victim", p);
         },
         1, "it is a symbolic link"},
        {"fifo",
         [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         1, "it is not a regular file"},
        {"folder",
         [](const std::string& p, const std::string&) { std::filesystem::create_directory(p); }, 1,
         "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // The case before may have left a folder, which a plain remove takes only when empty. For
        // a link, remove_all deletes the link and not its target.
        std::filesystem::remove_all(recordPath());
        std::filesystem::remove_all(tree.path() + "/victim");
        std::ofstream(tree.path() + "/victim") << "";
        // The target has exactly a record's size, so its size gives no ground for refusing it; the
        // link itself must be the reason.
        std::filesystem::resize_file(tree.path() + "/victim", 2344);
        c.plant(recordPath(), tree.path());
        // The stream is rewound as well as cut: a write at the old offset would leave a gap of
        // zero bytes in front of the next message.
        std::rewind(diagnostics);
        ASSERT_EQ(::ftruncate(::fileno(diagnostics), 0), 0);
        { const auto block = publishingBlock(); }
        EXPECT_EQ(told(), "quenvor: the shared record is not published: " + recordPath() + ": " +
                              c.why + "\n");
        EXPECT_EQ(std::filesystem::file_size(tree.path() + "/victim"), 2344u);
        EXPECT_EQ(std::string(2344, '\0'), [&] {
            std::ifstream in(tree.path() + "/victim", std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }()) << "nothing written through";
        const Output reader = runStatusReader("");
        EXPECT_EQ(reader.status, c.readerStatus) << reader.text;
        EXPECT_NE(reader.text.find(c.why), std::string::npos) << reader.text;
        // symlink_status looks at the link itself, where exists on the bare path would follow it
        // to the target.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(recordPath())))
            << "left where it is";
    }
}

TEST_F(SharedRecordTest, RecordPlantedByAnotherUserIsNeitherUsedNorRemoved) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can plant a file that another user owns";
    }
    std::ofstream(recordPath()) << "";
    // The right size and, below, a mode open to all leave the owner as the reason the reader must
    // give.
    std::filesystem::resize_file(recordPath(), 2344);
    ASSERT_EQ(::chown(recordPath().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(recordPath().c_str(), 0666), 0);
    { const auto block = publishingBlock(); }
    EXPECT_TRUE(std::filesystem::exists(recordPath())) << "another user's file stays";
    std::ifstream in(recordPath(), std::ios::binary);
    // The bytes are still zero, so the sample was not written into the other user's file although
    // its mode would allow it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(2344, '\0'));
    const Output reader = runStatusReader("");
    EXPECT_EQ(reader.status, 1);
    EXPECT_NE(reader.text.find("it belongs to another user"), std::string::npos) << reader.text;
}

// A record of the user's that no monitor holds and that is not as a monitor makes it (the
// wrong size, or open to other users, who may have it open) is left over: a monitor makes a
// new one instead of writing into it.
TEST_F(SharedRecordTest, LeftOverRecordsOfTheUserAreMadeAgain) {
    const std::pair<const char*, void (*)(const std::string&)> cases[] = {
        {"wrong_size",
         [](const std::string& p) {
             std::ofstream(p) << "short";
             ::chmod(p.c_str(), 0600);
         }},
        {"open_to_others",
         [](const std::string& p) {
             std::ofstream(p) << "";
             std::filesystem::resize_file(p, 2344);
             ::chmod(p.c_str(), 0666);
         }},
    };
    for (const auto& [situation, plant] : cases) {
        SCOPED_TRACE(situation);
        std::filesystem::remove_all(recordPath());
        plant(recordPath());
        // Holds the old file open from before the monitor starts, so it can still be examined once
        // the name belongs to a new one.
        const int old = ::open(recordPath().c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(old, 0);
        // For "short" this is 5; a monitor that stretched the old file to fit its record would
        // turn it into 2344.
        const std::uintmax_t oldSize = std::filesystem::file_size(recordPath());
        {
            const auto block = publishingBlock();
            struct stat info {};
            ASSERT_EQ(::stat(recordPath().c_str(), &info), 0);
            // In the second case this mode tells the new file from the planted one, which had 0666
            // and the same size.
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            EXPECT_EQ(info.st_size, 2344);
            EXPECT_EQ(runStatusReader("").status, 0);
        }
        struct stat kept {};
        ASSERT_EQ(::fstat(old, &kept), 0);
        EXPECT_EQ(static_cast<std::uintmax_t>(kept.st_size), oldSize) << "never written into";
        ::close(old);
        // Replacing a leftover is normal work, so the monitor reports nothing.
        EXPECT_EQ(told(), "");
    }
}

// The text form builds its lines without a fixed buffer: a unique ID of 256 units of CJK
// (768 bytes of UTF-8) or of 128 emoji (512 bytes) is whole, and the next field keeps its
// own line.
TEST(SharedStatusText, LongUniqueIdsKeepTheirLines) {
    // Both IDs fill the 256 units: U+4E2D takes one unit and three UTF-8 bytes, U+1F50B a
    // surrogate pair and four bytes.
    const std::pair<std::u16string, std::string> cases[] = {
        {std::u16string(256, u'\u4E2D'),
         [] {
             std::string s;
             for (int i = 0; i < 256; ++i)
                 s += "\xE4\xB8\xAD";
             return s;
         }()},
        {[] {
             std::u16string s;
             for (int i = 0; i < 128; ++i)
                 s += u"\U0001F50B";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 128; ++i)
                 s += "\xF0\x9F\x94\x8B";
             return s;
         }()},
    };
    for (const auto& [id, utf8] : cases) {
        SharedStatusRecord record{};
        record.valid = 1;
        // Copies 512 bytes, the whole field, with no terminator. The slot's valid flags stay 0,
        // and the ID is expected in the output all the same.
        std::memcpy(record.uniqueId[2], id.data(), id.size() * sizeof(char16_t));
        const std::string text = sharedStatusText(record);
        // Matching on into the next field's line catches a cut ID as well as a lost line break.
        EXPECT_NE(text.find("  uniqueId: " + utf8 + "\n  statusValid: 0\n"), std::string::npos)
            << utf8.size();
        const std::string json = sharedStatusJson(record, true);
        EXPECT_NE(json.find("\"uniqueId\":\"" + utf8 + "\""), std::string::npos);
    }
}

TEST(StatusReader, HelpListsTheExitStatuses) {
    const Output help = runStatusReader("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* line : {"  0   printed", "  1   no record", "  2   a monitor runs",
                             "  3   no monitor running", "  64  bad usage"}) {
        // Matches the start of each item, so its wording can grow without breaking the test.
        EXPECT_NE(help.text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(runStatusReader("--bogus").status, 64);
}

// A bad command line gets one line that says what is wrong and one that points to --help,
// not the whole usage.
TEST(StatusReader, BadUsageSaysWhatIsWrongAndPointsToHelp) {
    // The two orders of --json and --openmetrics must give the same message, whichever comes
    // first.
    const std::pair<const char*, const char*> cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"-j", "unknown option '-j'"},
        {"--JSON", "unknown option '--JSON'"},
        {"--json --bogus", "unknown option '--bogus'"},
        {"status", "unexpected argument 'status'"},
        {"--section", "option '--section' needs a NAME"},
        {"--section ../runtime/QuenvorInterface",
         "--section takes a name in the record's folder, not '../runtime/QuenvorInterface'"},
        {"--json --openmetrics", "--json and --openmetrics cannot be given together"},
        {"--openmetrics --json", "--json and --openmetrics cannot be given together"},
    };
    for (const auto& [arguments, what] : cases) {
        const Output output = runStatusReader(arguments);
        EXPECT_EQ(output.status, 64) << arguments;
        // Compares the whole output, so a usage text printed along with the two lines would fail.
        EXPECT_EQ(output.text, std::string("quenvor-status: ") + what +
                                   "\nTry 'quenvor-status --help' for more information.\n")
            << arguments;
    }
}

// The usage fits 80 columns, and a line ends early only where its sentence, item or
// heading ends: otherwise the next word would not have fitted on it.
TEST(StatusReader, HelpLinesFitAndBreakOnlyWhereFull) {
    constexpr std::size_t columns = 80;
    const Output help = runStatusReader("--help");
    ASSERT_EQ(help.status, 0);
    std::vector<std::string> lines;
    // When the last line has no newline, end is npos and substr stops at the end of the text by
    // itself. A final newline adds no empty line.
    for (std::size_t start = 0; start < help.text.size();) {
        const std::size_t end = help.text.find('\n', start);
        lines.push_back(help.text.substr(start, end - start));
        start = end == std::string::npos ? help.text.size() : end + 1;
    }
    // Where a line's text starts: after the marker of an exit status item ("  64  "), else
    // after its indentation.
    const auto textColumn = [](const std::string& line) {
        // For "  64  bad usage" the first non-blank is column 2, a digit; the number ends at
        // column 4 and the text starts at 6. A blank line gives its own length.
        std::size_t column = line.find_first_not_of(' ');
        if (column == 2 && std::isdigit(static_cast<unsigned char>(line[2]))) {
            column = line.find_first_not_of(' ', line.find(' ', 2));
        }
        return column == std::string::npos ? line.size() : column;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_LE(line.size(), columns) << line;
        // The synopsis has a line per form of the command, however short.
        if (i + 1 == lines.size() || line.starts_with("usage:") ||
            line.starts_with("       quenvor-status ")) {
            continue;
        }
        const std::string& next = lines[i + 1];
        const std::size_t indent = next.find_first_not_of(' ');
        // The next line continues this one when it starts in this line's text column. The last
        // condition rules out a new exit status item, whose text column lies beyond its
        // indentation.
        const bool continues = !line.empty() && indent != std::string::npos &&
                               indent == textColumn(line) && textColumn(next) == indent;
        const bool ends = line.ends_with('.') || line.ends_with(".)") || line.ends_with(':');
        if (continues && !ends) {
            const std::size_t word = next.find(' ', indent);
            const std::size_t wordLength =
                (word == std::string::npos ? next.size() : word) - indent;
            // One is added for the space between words. After a line of 75 characters, a next word
            // of 4 would make exactly 80 and so should have been on it; one of 5 makes 81 and may
            // start a new line.
            EXPECT_GT(line.size() + 1 + wordLength, columns) << "broken before it is full:\n"
                                                             << line << "\n"
                                                             << next;
        }
    }
}

}  // namespace
