#pragma once

#include <string>

#include "storage/SharedStatusBlock.h"

// A shared status record in the Prometheus text exposition format, for node_exporter's
// textfile collector, ending with the "# EOF" line that OpenMetrics readers want. Every
// family is a gauge:
//
// | metric                               | labels            | value                       |
// |--------------------------------------|-------------------|-----------------------------|
// | quenvor_record_live                  |                   | 1 while a monitor holds the |
// |                                      |                   | record, 0 otherwise         |
// | quenvor_ac_online                    |                   | 1 on AC power, 0 on battery |
// | quenvor_battery_remaining_watthours | slot, unique_id   | energy left                 |
// | quenvor_battery_full_watthours      | slot, unique_id   | capacity of a full charge   |
// | quenvor_battery_design_watthours    | slot, unique_id   | capacity as designed        |
// | quenvor_battery_rate_watts           | slot, unique_id   | negative while discharging  |
// | quenvor_battery_voltage_volts        | slot, unique_id   | present voltage             |
// | quenvor_battery_percent              | slot, unique_id   | charge, 0 to 100            |
// | quenvor_battery_cycles          | slot, unique_id   | charge cycles               |
// | quenvor_battery_wear_ratio           | slot, unique_id   | full / design capacity      |
//
// A value that the record does not know (its flag unset, its "unknown" sentinel, a cycle
// count or design capacity of 0, watt-hours and watts of a battery reporting relative
// units) has no sample, and a family without samples is left out. slot is 0 to 3;
// unique_id is the battery's unique ID text ("" when the driver gave none).
//
// record is null when there is none to read: then only quenvor_record_live (0) is given,
// and so for a record without a sample yet (with live as given).
std::string sharedStatusMetrics(const SharedStatusRecord* record, bool live);
