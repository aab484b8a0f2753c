#include "storage/SharedStatusBlock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fakes/FakeBatteryDriver.h"
#include "fakes/FakeSharedMemory.h"
#include "fakes/FakeSystemPower.h"
#include "platform/Ports.h"
#include "platform/linux/LinuxSharedMemory.h"

namespace {

using Level = BatteryInformationLevel;

struct Output {
    int status;
    std::string text;
};

// Runs the reader program as another process would.
Output runStatusReader(const std::string& arguments) {
    const std::string command = std::string(QUENVOR_STATUS_BINARY) + " " + arguments + " 2>&1";
    Output output{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.text.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

class SharedStatusBlockTest : public testing::Test {
  protected:
    void SetUp() override {
        ports.batteryDriver = &driver;
        ports.systemPower = &power;
        FakeBatteryDriver::Interface battery;
        battery.setText(Level::BatteryUniqueID, std::u16string(256, u'Q'));
        BatteryInformation info{};
        info.Capabilities = BATTERY_SYSTEM_BATTERY;
        info.FullChargedCapacity = 40000;
        std::memcpy(info.Chemistry, "LION", 4);
        battery.setInformation(info);
        battery.status = BatteryStatus{BATTERY_DISCHARGING, 5000, 11558, -15453};
        FakeBatteryDriver::Interface emptyBay;
        emptyBay.tagFails = true;
        driver.interfaces = {battery, emptyBay};
        power.status = {0, 2, 255, 0, 0xFFFFFFFF, 0xFFFFFFFF};
    }
    void TearDown() override { ports = Ports{}; }

    FakeBatteryDriver driver;
    FakeSystemPower power;
};

TEST_F(SharedStatusBlockTest, RecordCopiesTheSetWhateverItsFlags) {
    FakeSharedMemory memory;
    ports.sharedMemory = &memory;
    SharedStatusBlock block;
    const std::vector<unsigned char>& section = memory.sections[sharedSectionName];
    ASSERT_EQ(section.size(), 2344u);
    EXPECT_EQ(section, std::vector<unsigned char>(2344, 0)) << "nothing before the first tick";

    BatterySlotSet set(noWindow);
    block.fillFrom(set);
    block.publish();
    const SharedStatusRecord& r = *reinterpret_cast<const SharedStatusRecord*>(section.data());
    EXPECT_EQ(r.valid, 1u);
    EXPECT_EQ(r.deviceCount, 2);
    EXPECT_EQ(r.batteryCount, 1);
    EXPECT_EQ(r.uniqueIdValid[0], 1);
    EXPECT_EQ(r.uniqueId[0][255], u'Q') << "256 units fill the field with no terminator";
    EXPECT_EQ(r.status[0].Rate, -15453);
    EXPECT_EQ(r.info[0].FullChargedCapacity, 40000u);
    EXPECT_FLOAT_EQ(r.percent[0], 12.5f);
    EXPECT_EQ(r.infoValid[1], 0) << "the empty bay";
    EXPECT_EQ(r.powerStatus.BatteryLifePercent, 255);
}

TEST_F(SharedStatusBlockTest, WithoutASectionPublishDoesNothing) {
    FakeSharedMemory memory;
    memory.createFails = true;
    ports.sharedMemory = &memory;
    SharedStatusBlock block;
    BatterySlotSet set(noWindow);
    block.fillFrom(set);
    block.publish();
    EXPECT_EQ(block.record.valid, 1u);
    EXPECT_TRUE(memory.sections.empty());
}

// The section under a name of this test process's own.
class SharedSectionTest : public SharedStatusBlockTest {
  protected:
    void SetUp() override {
        SharedStatusBlockTest::SetUp();
        ports.sharedMemory = &memory;
        ::shm_unlink(object().c_str());
    }
    void TearDown() override {
        ::shm_unlink(object().c_str());
        SharedStatusBlockTest::TearDown();
    }

    std::string section() const { return prefix + sharedSectionName; }
    std::string object() const { return memory.objectName(sharedSectionName); }

    std::string prefix = "quenvor-test-" + std::to_string(::getpid()) + "-";
    LinuxSharedMemory memory{prefix};
};

TEST_F(SharedSectionTest, AnotherProcessReadsThePublishedRecord) {
    {
        SharedStatusBlock block;
        EXPECT_EQ(runStatusReader("--section " + section()).status, 2) << "not valid yet";
        BatterySlotSet set(noWindow);
        block.fillFrom(set);
        block.publish();

        const Output text = runStatusReader("--section " + section());
        EXPECT_EQ(text.status, 0) << text.text;
        EXPECT_NE(text.text.find("batteryCount: 1\ndeviceCount: 2\n"), std::string::npos);
        EXPECT_NE(text.text.find("Rate -15453"), std::string::npos);
        EXPECT_NE(text.text.find(std::string(256, 'Q')), std::string::npos);

        const Output json = runStatusReader("--json --section " + section());
        EXPECT_EQ(json.status, 0);
        EXPECT_EQ(json.text.rfind("{\"valid\":1,\"batteryCount\":1,\"deviceCount\":2,", 0), 0u)
            << json.text;
        EXPECT_NE(json.text.find("\"Chemistry\":\"LION\""), std::string::npos);
        EXPECT_NE(json.text.find("\"percent\":12.5"), std::string::npos);
    }
    EXPECT_EQ(runStatusReader("--section " + section()).status, 1)
        << "the name goes with the monitor";
}

TEST_F(SharedSectionTest, SectionIsPrivateToTheUser) {
    SharedStatusBlock block;
    struct stat info {};
    const int fd = ::shm_open(object().c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fstat(fd, &info), 0);
    ::close(fd);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SharedSectionTest, PlantedObjectsAreNotUsed) {
    // One of the wrong size.
    int fd = ::shm_open(object().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 100), 0);
    ::close(fd);
    EXPECT_EQ(memory.create(sharedSectionName, sizeof(SharedStatusRecord)), nullptr);
    EXPECT_EQ(runStatusReader("--section " + section()).status, 1);
    ::shm_unlink(object().c_str());

    if (::geteuid() != 0) {
        return;  // only root can plant an object that another user owns
    }
    fd = ::shm_open(object().c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, sizeof(SharedStatusRecord)), 0);
    ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
    ::close(fd);
    SharedStatusBlock block;
    BatterySlotSet set(noWindow);
    block.fillFrom(set);
    block.publish();  // must not write into the other user's object
    fd = ::shm_open(object().c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    std::uint32_t valid = 7;
    ASSERT_EQ(::pread(fd, &valid, sizeof valid, 0), static_cast<ssize_t>(sizeof valid));
    ::close(fd);
    EXPECT_EQ(valid, 0u);
}

}  // namespace
