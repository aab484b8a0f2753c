#pragma once

class BatteryDriver;
class SystemPower;

// The platform services in use, one record for the whole process. Start-up fills it with
// the real implementations; a test fills it with fakes. The system's code reaches the
// platform only through these pointers.
struct Ports {
    BatteryDriver* batteryDriver = nullptr;
    SystemPower* systemPower = nullptr;
};

extern Ports ports;
