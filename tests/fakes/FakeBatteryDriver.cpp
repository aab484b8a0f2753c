/*
 * Plays a battery driver from the scripts in interfaces: a device set enumerates them and hands
 * out paths, openDevice turns such a path back into an index, and the device answers requests from
 * the script at that index. Sets, devices and snapshots refer to the driver, which must therefore
 * outlive them. Requests are logged before their outcome is decided, so failed ones appear in
 * calls too. Counters of open devices and live snapshots follow construction and destruction,
 * which lets a test see whether everything was released.
 */
#include "fakes/FakeBatteryDriver.h"

#include <cstring>

namespace {

// The order matters to onCall: it finds the current call as the last entry of calls.
void recordCall(FakeBatteryDriver& driver, std::string call) {
    driver.calls.push_back(std::move(call));
    if (driver.onCall) {
        driver.onCall();
    }
}

class FakeSnapshot : public BatterySnapshot {
  public:
    explicit FakeSnapshot(FakeBatteryDriver& driver) : driver_(driver) {
        ++driver_.snapshotsTaken;
        ++driver_.snapshotsAlive;
    }
    ~FakeSnapshot() override { --driver_.snapshotsAlive; }

  private:
    FakeBatteryDriver& driver_;
};

// T must be trivially copyable, as its memory is copied as it stands. An array argument keeps its
// array type, so sizeof covers the whole array and not a pointer.
template <typename T>
std::vector<std::byte> bytesOf(const T& value) {
    std::vector<std::byte> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

class FakeDeviceSet : public BatteryDeviceSet {
  public:
    explicit FakeDeviceSet(FakeBatteryDriver& driver) : driver_(driver) {}
    // Logging the destruction lets a test check when the set is released relative to the opening
    // and closing of devices.
    ~FakeDeviceSet() override { recordCall(driver_, "destroy"); }

    Enumeration enumerateInterface(int memberIndex) override {
        recordCall(driver_, "enumerate " + std::to_string(memberIndex));
        // The index just past the last interface ends the list, either normally or, with
        // enumerateFailsPastLast, as an error. The cast avoids a comparison of signed with
        // unsigned.
        if (memberIndex >= static_cast<int>(driver_.interfaces.size())) {
            return driver_.enumerateFailsPastLast ? Enumeration::Failed : Enumeration::NoMoreItems;
        }
        return driver_.interfaces[memberIndex].enumerateFails ? Enumeration::Failed
                                                              : Enumeration::Found;
    }

    bool devicePathSize(int memberIndex, std::uint32_t& bytes) override {
        recordCall(driver_, "size " + std::to_string(memberIndex));
        const FakeBatteryDriver::Interface& interface = driver_.interfaces.at(memberIndex);
        // The size includes the terminating zero: "fake:0" has 6 characters and gives 7. It is
        // written even when the request then reports failure.
        bytes =
            interface.pathSize.value_or(static_cast<std::uint32_t>(path(memberIndex).size() + 1));
        return !interface.pathSizeFails;
    }

    bool devicePath(int memberIndex, std::span<char> buffer) override {
        recordCall(driver_, "path " + std::to_string(memberIndex));
        const std::string text = path(memberIndex);
        // A buffer without room for the text and its terminating zero fails and stays untouched,
        // so a scripted pathSize that is too small makes this request fail for a caller that
        // allocates by it.
        if (driver_.interfaces.at(memberIndex).pathFails || buffer.size() < text.size() + 1) {
            return false;
        }
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
        return true;
    }

  private:
    static std::string path(int memberIndex) { return "fake:" + std::to_string(memberIndex); }

    FakeBatteryDriver& driver_;
};

class FakeDevice : public BatteryDevice {
  public:
    FakeDevice(FakeBatteryDriver& driver, int index) : driver_(driver), index_(index) {
        ++driver_.openDevices;
    }
    ~FakeDevice() override {
        // The count drops before "close" is logged, so onCall already sees the device as closed.
        --driver_.openDevices;
        record("close");
    }

    bool queryTag(std::uint32_t timeoutMs, std::uint32_t& tag) override {
        record("tag", timeoutMs);
        if (script().tagFails) {
            return false;
        }
        tag = script().tag;
        return true;
    }

    bool queryInformation(std::uint32_t tag, BatteryInformationLevel level,
                          std::span<std::byte> out) override {
        record("info", static_cast<std::uint32_t>(level));
        const auto answer = script().answers.find(level);
        // The tag must equal the scripted one at the time of the request. A test that changes it
        // while the device is open makes requests with the old tag fail, as after a battery swap.
        if (tag != script().tag || answer == script().answers.end()) {
            return false;
        }
        // The shorter of the two lengths is copied: a short answer leaves the rest of out as it
        // was, and a long one is cut.
        std::memcpy(out.data(), answer->second.data(), std::min(out.size(), answer->second.size()));
        return true;
    }

    bool queryStatus(std::uint32_t tag, BatteryStatus& out) override {
        record("status");
        if (tag != script().tag || !script().status) {
            return false;
        }
        out = *script().status;
        return true;
    }

  private:
    // The script is looked up at each request instead of being kept as a reference, so changes
    // made while the device is open take effect and growth of the vector does no harm.
    const FakeBatteryDriver::Interface& script() const { return driver_.interfaces.at(index_); }

    void record(const char* what) {
        recordCall(driver_, std::string(what) + ' ' + std::to_string(index_));
    }
    void record(const char* what, std::uint32_t argument) {
        recordCall(driver_, std::string(what) + ' ' + std::to_string(index_) + ' ' +
                                std::to_string(argument));
    }

    FakeBatteryDriver& driver_;
    int index_;
};

}  // namespace

void FakeBatteryDriver::Interface::setText(BatteryInformationLevel level,
                                           std::u16string_view text) {
    // Starts as zeros, so a short text is padded and terminated. A text of batteryTextUnits or
    // more fills the array and leaves no terminating zero. The factor 2 below turns UTF-16 units
    // into bytes.
    char16_t units[batteryTextUnits] = {};
    std::memcpy(units, text.data(), std::min<std::size_t>(text.size(), batteryTextUnits) * 2);
    answers[level] = bytesOf(units);
}

void FakeBatteryDriver::Interface::setValue(BatteryInformationLevel level, std::uint32_t value) {
    answers[level] = bytesOf(value);
}

void FakeBatteryDriver::Interface::setInformation(const BatteryInformation& info) {
    answers[BatteryInformationLevel::BatteryInformation] = bytesOf(info);
}

void FakeBatteryDriver::Interface::setDate(const BatteryManufactureDate& date) {
    answers[BatteryInformationLevel::BatteryManufactureDate] = bytesOf(date);
}

std::unique_ptr<BatterySnapshot> FakeBatteryDriver::takeSnapshot() {
    return std::make_unique<FakeSnapshot>(*this);
}

void FakeBatteryDriver::takeSnapshotThen(void (*then)(WindowHandle), WindowHandle window) {
    // Held until the callback returns, so snapshotsAlive counts it while then runs.
    const std::unique_ptr<BatterySnapshot> kept = takeSnapshot();
    then(window);
}

std::unique_ptr<BatteryDeviceSet> FakeBatteryDriver::createDeviceSet(WindowHandle) {
    recordCall(*this, "create");
    if (createFails) {
        return nullptr;
    }
    return std::make_unique<FakeDeviceSet>(*this);
}

std::unique_ptr<BatteryDevice> FakeBatteryDriver::openDevice(const char* path) {
    const std::string text = path;
    // "fake:12" has its colon at 4, so the text from 5 on, "12", gives index 12. Text that holds
    // no number makes stoi throw.
    const int index = std::stoi(text.substr(text.find(':') + 1));
    recordCall(*this, "open " + std::to_string(index));
    // A failed opening is logged as "open" but has no later "close", because no device object
    // comes into being.
    if (interfaces.at(index).openFails) {
        return nullptr;
    }
    return std::make_unique<FakeDevice>(*this, index);
}
