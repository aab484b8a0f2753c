#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "battery/BatterySlotSet.h"
#include "platform/SharedMemory.h"

// The record other processes read from the shared section "QuenvorInterface": 2344 bytes,
// little-endian, no gaps. Per-slot fields are arrays indexed by the slot of the battery
// slot set. Every field is rewritten at every publication; readers decide by the flags.
//
// | offset | bytes   | field         | content                                              |
// |--------|---------|---------------|------------------------------------------------------|
// | 0      | 4       | valid         | 0 until the first publication, then 1                |
// | 4      | 4       | batteryCount  | devices that returned a battery tag (signed)         |
// | 8      | 4       | deviceCount   | devices that could be opened (signed)                |
// | 12     | 4 x 4   | uniqueIdValid | 1 when the unique ID request succeeded               |
// | 28     | 4 x 512 | uniqueId      | UTF-16LE, zero after the text; no zero when it fills |
// |        |         |               | all 256 units; all zero when the request failed      |
// | 2076   | 4 x 4   | statusValid   | 1 when the status request succeeded                  |
// | 2092   | 4 x 16  | status        | PowerState, Capacity (mWh), Voltage (mV), Rate (mW,  |
// |        |         |               | signed); 0xFFFFFFFF, 0xFFFFFFFF, 0x80000000 unknown  |
// | 2156   | 4 x 4   | infoValid     | 1 when the information request succeeded             |
// | 2172   | 4 x 36  | info          | Capabilities, Technology, 3 reserved, Chemistry (4   |
// |        |         |               | chars), DesignedCapacity, FullChargedCapacity,       |
// |        |         |               | DefaultAlert1, DefaultAlert2, CriticalBias, CycleCount|
// | 2316   | 4 x 4   | percent       | IEEE 754 single: Capacity / FullChargedCapacity x 100 |
// | 2332   | 12      | powerStatus   | ACLineStatus, BatteryFlag, BatteryLifePercent,       |
// |        |         |               | Reserved1 (bytes), BatteryLifeTime, BatteryFullLife- |
// |        |         |               | Time (seconds, 0xFFFFFFFF unknown), as the system    |
// |        |         |               | reported them at the start of the query              |
struct SharedStatusRecord {
    std::uint32_t valid;
    std::int32_t batteryCount;
    std::int32_t deviceCount;
    std::int32_t uniqueIdValid[4];
    char16_t uniqueId[4][batteryTextUnits];
    std::int32_t statusValid[4];
    BatteryStatus status[4];
    std::int32_t infoValid[4];
    BatteryInformation info[4];
    float percent[4];
    SystemPowerStatus powerStatus;
};

static_assert(sizeof(SharedStatusRecord) == 2344);
static_assert(offsetof(SharedStatusRecord, batteryCount) == 4);
static_assert(offsetof(SharedStatusRecord, deviceCount) == 8);
static_assert(offsetof(SharedStatusRecord, uniqueIdValid) == 12);
static_assert(offsetof(SharedStatusRecord, uniqueId) == 28);
static_assert(offsetof(SharedStatusRecord, statusValid) == 2076);
static_assert(offsetof(SharedStatusRecord, status) == 2092);
static_assert(offsetof(SharedStatusRecord, infoValid) == 2156);
static_assert(offsetof(SharedStatusRecord, info) == 2172);
static_assert(offsetof(SharedStatusRecord, percent) == 2316);
static_assert(offsetof(SharedStatusRecord, powerStatus) == 2332);

inline constexpr const char* sharedSectionName = "QuenvorInterface";

// The latest battery readings, published to the shared section after every sample.
class SharedStatusBlock {
  public:
    // Zeroes the record and creates (or opens) the section; without one, publish does
    // nothing.
    SharedStatusBlock();
    virtual ~SharedStatusBlock();

    SharedStatusBlock(const SharedStatusBlock&) = delete;
    SharedStatusBlock& operator=(const SharedStatusBlock&) = delete;

    // Copies the set into the record, whatever its flags say.
    void fillFrom(const BatterySlotSet& set);

    // Copies the whole record into the section.
    void publish();

    SharedStatusRecord record;

  private:
    std::unique_ptr<SharedSection> section_;
};

// The process's block: made while the main window is set up, destroyed at its end.
extern std::unique_ptr<SharedStatusBlock> sharedStatusBlock;
