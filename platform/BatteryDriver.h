#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/BatteryRecords.h"
#include "platform/WindowHandle.h"

// The battery class driver port: device enumeration, opening a battery device, and the
// tag, information and status requests on it. Every call reports failure by its result
// and never throws.

// The device interfaces of the battery class that were present when the set was made.
class BatteryDeviceSet {
  public:
    virtual ~BatteryDeviceSet() = default;

    enum class Enumeration { Found, NoMoreItems, Failed };

    // Whether a device interface exists at memberIndex (0, 1, 2, ...). NoMoreItems past the
    // last one; Failed for any other error.
    virtual Enumeration enumerateInterface(int memberIndex) = 0;

    // Bytes needed for the interface's device path, terminating zero included.
    virtual bool devicePathSize(int memberIndex, std::uint32_t& bytes) = 0;

    // Copies the zero-terminated device path into buffer; false on failure or when
    // buffer is too small.
    virtual bool devicePath(int memberIndex, std::span<char> buffer) = 0;
};

// One opened battery device; destroying it closes the device.
class BatteryDevice {
  public:
    virtual ~BatteryDevice() = default;

    // The tag of the battery in the device, waiting at most timeoutMs for one. Fails when
    // the device holds no battery. A tag is never 0.
    virtual bool queryTag(std::uint32_t timeoutMs, std::uint32_t& tag) = 0;

    // Fills out (exactly the level's record size: 36 bytes for BatteryInformation, 512 for
    // texts, 4 otherwise) with one information class of the battery tagged tag.
    virtual bool queryInformation(std::uint32_t tag, BatteryInformationLevel level,
                                  std::span<std::byte> out) = 0;

    // The battery's present status, answered at once.
    virtual bool queryStatus(std::uint32_t tag, BatteryStatus& out) = 0;
};

// One snapshot of the machine's batteries: the power supplies as they stood at one moment.
// While one lives, SystemPower::readStatus and this driver's device sets and devices all
// answer from the snapshot taken when the first of them was taken; taking another
// meanwhile shares that snapshot. With none alive, every call takes a snapshot of its own.
// A sample tick keeps one from its power status read to its publication, so its power
// status and its slots show the same moment.
class BatterySnapshot {
  public:
    virtual ~BatterySnapshot() = default;
};

class BatteryDriver {
  public:
    virtual ~BatteryDriver() = default;

    // Takes a snapshot of the machine (see BatterySnapshot); never fails: a snapshot that
    // finds nothing makes the calls fail as they would without it.
    virtual std::unique_ptr<BatterySnapshot> takeSnapshot() = 0;

    // Takes a snapshot away from the window thread where the platform can, then calls
    // then(window) on the window thread with that snapshot kept (as takeSnapshot keeps one),
    // so that what then() reads is answered at once. A request for a then and a window that
    // still wait for their snapshot is that request: as a window system delivers one
    // pending timer per timer, slow readings make later calls late rather than piling up.
    // Where the platform cannot (and in the fakes) the snapshot is taken at once and then()
    // runs before this returns. Once the program is asked to end, then() may never run.
    virtual void takeSnapshotThen(void (*then)(WindowHandle), WindowHandle window) = 0;

    // The set of present battery device interfaces; null when it cannot be made. The
    // parent window is the one that any platform prompt would belong to.
    virtual std::unique_ptr<BatteryDeviceSet> createDeviceSet(WindowHandle parent) = 0;

    // Opens the device at a path from BatteryDeviceSet::devicePath; null on failure.
    virtual std::unique_ptr<BatteryDevice> openDevice(const char* path) = 0;
};
