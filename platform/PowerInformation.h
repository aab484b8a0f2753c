#pragma once

#include <cstdint>

// The machine's power-management facts, as three records. Every value that the platform
// cannot obtain is 0, and the records are all zero before a read; the boolean bytes are 1
// for "present" and 0 otherwise.

// The first processor's clock.
struct ProcessorPowerInformation {
    std::uint32_t MaxMhz;      // highest clock frequency, MHz (truncated); 0 unknown
    std::uint32_t CurrentMhz;  // clock frequency now, MHz (truncated); 0 unknown
};

// What the machine's power management can do.
struct SystemPowerCapabilities {
    std::uint8_t UpsPresent;            // an uninterruptible power supply is attached
    std::uint8_t ThermalControl;        // thermal zones exist
    std::uint8_t ProcessorThrottle;     // the processor's clock can be lowered
    std::uint8_t ProcessorMinThrottle;  // its lowest clock, percent of full speed
    std::uint8_t ProcessorMaxThrottle;  // its highest allowed clock, percent of full speed
    std::uint8_t VideoDimPresent;       // the display can be dimmed
    std::uint8_t ApmPresent;            // APM BIOS power management
    std::uint8_t DiskSpinDown;          // a fixed disk can be spun down
};

// The power policy in force.
struct SystemPowerPolicy {
    std::uint8_t FanThrottleTolerance;  // percent, 0 to 255
};

// The power-information service: one read per record. A read that fails returns false and
// leaves its record as it was.
class PowerInformation {
  public:
    virtual ~PowerInformation() = default;

    virtual bool readProcessorInformation(ProcessorPowerInformation& out) = 0;
    virtual bool readPowerCapabilities(SystemPowerCapabilities& out) = 0;
    virtual bool readPowerPolicy(SystemPowerPolicy& out) = 0;
};
