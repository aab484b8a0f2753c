#pragma once

#include <string>

#include "platform/PowerInformation.h"

// The power-information records from sysfs and procfs, under the sysfs root (default /sys)
// and the procfs root (default /proc). cpu0/cpufreq/ is devices/system/cpu/cpu0/cpufreq/.
//
// | member               | source                                 | rule                         |
// |----------------------|----------------------------------------|------------------------------|
// | MaxMhz               | cpu0/cpufreq/cpuinfo_max_freq (kHz)    | / 1000, truncated            |
// | CurrentMhz           | cpu0/cpufreq/scaling_cur_freq (kHz);   | / 1000, truncated; the MHz   |
// |                      | else the first "cpu MHz" line of       | value truncated              |
// |                      | /proc/cpuinfo (MHz)                    |                              |
// | UpsPresent           | class/power_supply/*/type              | 1 when one is "UPS"          |
// | ThermalControl       | class/thermal/thermal_zone*            | 1 when a zone folder exists  |
// | ProcessorThrottle    | cpu0/cpufreq/cpuinfo_min_freq and      | 1 when both are read and     |
// |                      | cpuinfo_max_freq                       | min < max                    |
// | ProcessorMinThrottle | the same                               | 100 x min / max, rounded     |
// | ProcessorMaxThrottle | cpu0/cpufreq/scaling_max_freq, else    | 100 x it / cpuinfo_max_freq, |
// |                      | cpuinfo_max_freq                       | rounded, at most 100         |
// | VideoDimPresent      | class/backlight/*                      | 1 when a device folder exists|
// | ApmPresent           | /proc/apm                              | 1 when it exists             |
// | DiskSpinDown         | block/*/queue/rotational, removable    | 1 when a disk with a device  |
// |                      | and device                             | behind it has rotational 1   |
// |                      |                                        | and removable 0              |
// | FanThrottleTolerance | none: Linux has no such policy value   | always 0                     |
//
// Rounding is to the nearest whole percent, halves up. A number is decimal (one trailing
// newline allowed), at most 32 bits. Each read reads a file once, at most one page of it
// (64 KiB of /proc/cpuinfo), without blocking: a file that is missing, empty, not a
// number, too long or not a regular file (a FIFO, a device, a folder) gives 0 for its
// value alone.
class LinuxPowerInformation : public PowerInformation {
  public:
    explicit LinuxPowerInformation(std::string sysfsRoot = "/sys",
                                   std::string procfsRoot = "/proc");

    // False when neither frequency could be read.
    bool readProcessorInformation(ProcessorPowerInformation& out) override;
    // Always true: a source that is missing is the answer 0.
    bool readPowerCapabilities(SystemPowerCapabilities& out) override;
    // Always false: there is no policy to read.
    bool readPowerPolicy(SystemPowerPolicy& out) override;

  private:
    std::string sysfs_;
    std::string procfs_;
};
