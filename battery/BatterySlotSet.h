#pragma once

#include <cstdint>
#include <memory>

#include "platform/BatteryDriver.h"
#include "platform/BatteryRecords.h"
#include "platform/SystemPowerStatus.h"
#include "platform/WindowHandle.h"

// One snapshot of every battery that the battery class driver exposes, in four fixed
// slots: the slot is the member index of the device interface. Each information class has
// a validity flag per slot (1 when its request succeeded in the last query); data whose
// flag is 0 is all zero bytes and must not be used.
class BatterySlotSet {
  public:
    static constexpr int slotCount = 4;

    // Creates the device set for parent's enumeration and performs the first query.
    explicit BatterySlotSet(WindowHandle parent);
    virtual ~BatterySlotSet();

    BatterySlotSet(const BatterySlotSet&) = delete;
    BatterySlotSet& operator=(const BatterySlotSet&) = delete;

    // Re-reads every slot. Never fails: every failure is absorbed per device.
    void query();

    // Clears the counts, the flags and the records of the last query.
    void reset();

    // One member index of a query: false past the last device interface. Throws
    // SlotQueryFailure for a step that fails before the first information request.
    bool queryMember(int memberIndex);

    std::int32_t batteryCount;  // devices that returned a battery tag
    std::int32_t deviceCount;   // devices that could be opened
    std::int32_t manufacturerNameValid[slotCount];
    char16_t manufacturerName[slotCount][batteryTextUnits];
    std::int32_t deviceNameValid[slotCount];
    char16_t deviceName[slotCount][batteryTextUnits];
    std::int32_t estimatedTimeValid[slotCount];
    std::uint32_t estimatedTime[slotCount];  // seconds, BATTERY_UNKNOWN_TIME
    std::int32_t infoValid[slotCount];
    BatteryInformation info[slotCount];
    std::int32_t manufactureDateValid[slotCount];
    BatteryManufactureDate manufactureDate[slotCount];
    std::int32_t serialNumberValid[slotCount];
    char16_t serialNumber[slotCount][batteryTextUnits];
    std::int32_t temperatureValid[slotCount];
    std::uint32_t temperature[slotCount];  // tenths of a kelvin
    std::int32_t uniqueIdValid[slotCount];
    char16_t uniqueId[slotCount][batteryTextUnits];
    std::int32_t statusValid[slotCount];
    BatteryStatus status[slotCount];
    float percent[slotCount];                         // of the last query; 0 where it had none
    std::uint32_t startCapacity[slotCount];           // written by the run's start only
    SystemPowerStatus powerStatusCopy;                // read at the beginning of the last query
    std::unique_ptr<BatteryDeviceSet> deviceInfoSet;  // null when it could not be made
};
