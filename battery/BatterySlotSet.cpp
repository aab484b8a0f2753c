#include "battery/BatterySlotSet.h"

#include <cstring>
#include <new>
#include <vector>

#include "battery/SlotQueryFailure.h"
#include "platform/Ports.h"
#include "platform/SystemPower.h"

namespace {

// Wait for a battery tag at most this long.
constexpr std::uint32_t tagTimeoutMs = 100;

// A device path longer than this is treated as a buffer that cannot be allocated.
constexpr std::uint32_t maxDevicePathBytes = 64 * 1024;

template <typename T>
void zero(T& object) {
    std::memset(&object, 0, sizeof object);
}

}  // namespace

BatterySlotSet::BatterySlotSet(WindowHandle parent) {
    zero(startCapacity);
    zero(percent);
    zero(powerStatusCopy);
    reset();
    deviceInfoSet = ports.batteryDriver->createDeviceSet(parent);
    if (deviceInfoSet) {
        query();
    }
}

BatterySlotSet::~BatterySlotSet() = default;

void BatterySlotSet::reset() {
    batteryCount = 0;
    deviceCount = 0;
    zero(manufacturerNameValid);
    zero(manufacturerName);
    zero(deviceNameValid);
    zero(deviceName);
    zero(estimatedTimeValid);
    zero(estimatedTime);
    zero(infoValid);
    zero(info);
    zero(manufactureDateValid);
    zero(manufactureDate);
    zero(serialNumberValid);
    zero(serialNumber);
    zero(temperatureValid);
    zero(temperature);
    zero(uniqueIdValid);
    zero(uniqueId);
    zero(statusValid);
    zero(status);
}

void BatterySlotSet::query() {
    // The power status and every device from one snapshot of the machine (the tick's own
    // when the query runs inside a tick).
    const std::unique_ptr<BatterySnapshot> snapshot = ports.batteryDriver->takeSnapshot();
    reset();
    // Every slot's percent comes from this query alone, as in a new set: a value kept from
    // an earlier query would sit beside another battery's capacity after a hot-unplug.
    zero(percent);
    ports.systemPower->readStatus(powerStatusCopy);  // the result is deliberately ignored
    if (!deviceInfoSet) {
        return;
    }
    // Only four slots exist: the enumeration stops after member index 3, so neither count
    // can exceed four.
    for (int memberIndex = 0; memberIndex < slotCount; ++memberIndex) {
        try {
            if (!queryMember(memberIndex)) {
                return;
            }
        } catch (const SlotQueryFailure&) {
            // Absorbed: the slot stays empty and the next member index follows.
        }
    }
}

bool BatterySlotSet::queryMember(int memberIndex) {
    const int slot = memberIndex;
    switch (deviceInfoSet->enumerateInterface(memberIndex)) {
        case BatteryDeviceSet::Enumeration::NoMoreItems:
            return false;
        case BatteryDeviceSet::Enumeration::Failed:
            throw SlotQueryFailure("EnumDeviceInterfaces");
        case BatteryDeviceSet::Enumeration::Found:
            break;
    }

    std::uint32_t pathBytes = 0;
    if (!deviceInfoSet->devicePathSize(memberIndex, pathBytes)) {
        throw SlotQueryFailure("DeviceInterfaceDetail - Buffer space");
    }
    std::vector<char> path;
    try {
        if (pathBytes == 0 || pathBytes > maxDevicePathBytes) {
            throw std::bad_alloc();
        }
        path.resize(pathBytes);
    } catch (const std::bad_alloc&) {
        throw SlotQueryFailure("DeviceInterfaceDetail - Device name");
    }
    if (!deviceInfoSet->devicePath(memberIndex, path) || path.back() != '\0') {
        throw SlotQueryFailure("DeviceInterfaceDetail - Device name");
    }

    // Destroying the device closes it, on every way out of this function.
    std::unique_ptr<BatteryDevice> device = ports.batteryDriver->openDevice(path.data());
    if (!device) {
        throw SlotQueryFailure("Create file");
    }
    ++deviceCount;

    std::uint32_t tag = 0;
    if (!device->queryTag(tagTimeoutMs, tag)) {
        throw SlotQueryFailure("IO - Query Tag error or Slot without battery");
    }
    ++batteryCount;

    struct Request {
        BatteryInformationLevel level;
        std::span<std::byte> out;
        std::int32_t& valid;
    };
    const Request requests[] = {
        {BatteryInformationLevel::BatteryManufactureName,
         std::as_writable_bytes(std::span(manufacturerName[slot])), manufacturerNameValid[slot]},
        {BatteryInformationLevel::BatteryDeviceName,
         std::as_writable_bytes(std::span(deviceName[slot])), deviceNameValid[slot]},
        {BatteryInformationLevel::BatterySerialNumber,
         std::as_writable_bytes(std::span(serialNumber[slot])), serialNumberValid[slot]},
        {BatteryInformationLevel::BatteryEstimatedTime,
         std::as_writable_bytes(std::span(&estimatedTime[slot], 1)), estimatedTimeValid[slot]},
        {BatteryInformationLevel::BatteryInformation,
         std::as_writable_bytes(std::span(&info[slot], 1)), infoValid[slot]},
        {BatteryInformationLevel::BatteryManufactureDate,
         std::as_writable_bytes(std::span(&manufactureDate[slot], 1)), manufactureDateValid[slot]},
        {BatteryInformationLevel::BatteryTemperature,
         std::as_writable_bytes(std::span(&temperature[slot], 1)), temperatureValid[slot]},
        {BatteryInformationLevel::BatteryUniqueID,
         std::as_writable_bytes(std::span(uniqueId[slot])), uniqueIdValid[slot]},
    };
    for (const Request& request : requests) {
        if (device->queryInformation(tag, request.level, request.out)) {
            request.valid = 1;
        } else {
            // A failed request must not leave half-written data behind.
            std::memset(request.out.data(), 0, request.out.size());
        }
    }

    if (device->queryStatus(tag, status[slot])) {
        statusValid[slot] = 1;
    } else {
        zero(status[slot]);
    }

    const BatteryInformation& information = info[slot];
    const BatteryStatus& state = status[slot];
    if (statusValid[slot] && infoValid[slot] && information.FullChargedCapacity != 0 &&
        state.Capacity != BATTERY_UNKNOWN_CAPACITY) {
        percent[slot] = static_cast<float>(static_cast<double>(state.Capacity) /
                                           information.FullChargedCapacity * 100.0);
    }
    return true;
}
