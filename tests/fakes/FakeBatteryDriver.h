#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/BatteryDriver.h"

// A battery class driver that answers what the test scripted, per member index and per
// request, and records every call in order. It computes nothing.
class FakeBatteryDriver : public BatteryDriver {
  public:
    struct Interface {
        bool enumerateFails = false;
        bool pathSizeFails = false;
        std::optional<std::uint32_t> pathSize;  // default: the real size of the path
        bool pathFails = false;
        bool openFails = false;
        bool tagFails = false;
        std::uint32_t tag = 7;
        // Answer bytes per information level; a level without an entry fails.
        std::map<BatteryInformationLevel, std::vector<std::byte>> answers;
        std::optional<BatteryStatus> status;  // none: the status request fails

        void setText(BatteryInformationLevel level, std::u16string_view text);
        void setValue(BatteryInformationLevel level, std::uint32_t value);
        void setInformation(const BatteryInformation& info);
        void setDate(const BatteryManufactureDate& date);
    };

    bool createFails = false;
    bool enumerateFailsPastLast = false;  // the end of the list is an error, not NoMoreItems
    std::vector<Interface> interfaces;
    std::vector<std::string> calls;  // "create", "enumerate 0", "open 0", "info 0 6", ...
    int openDevices = 0;             // devices opened and not yet closed
    int snapshotsTaken = 0;
    int snapshotsAlive = 0;  // taken and not yet released
    // Runs at every recorded call, after it was recorded; a test looks at the driver there.
    std::function<void()> onCall;

    std::unique_ptr<BatterySnapshot> takeSnapshot() override;
    void takeSnapshotThen(void (*then)(WindowHandle), WindowHandle window) override;  // at once
    std::unique_ptr<BatteryDeviceSet> createDeviceSet(WindowHandle parent) override;
    std::unique_ptr<BatteryDevice> openDevice(const char* path) override;
};
