#pragma once

class BatteryDriver;
class ChargeLimitDialog;
class ChargeLimits;
class Clock;
class DesktopNotifier;
class Diagnostics;
class FileChooser;
class FileSystem;
class HelpViewer;
class HistoryStore;
class MessageBoxes;
class OsVersion;
class PeripheralBatteries;
class PowerSupplyEvents;
class ProgramStart;
class PowerInformation;
class SharedMemory;
class SleepEvents;
class StatusIcon;
class ShellOpen;
class Sound;
class SystemPower;
class WindowSystem;

// The platform services in use, one record for the whole process. Start-up fills it with
// the real implementations; a test fills it with fakes. The system's code reaches the
// platform only through these pointers.
struct Ports {
    BatteryDriver* batteryDriver = nullptr;
    SystemPower* systemPower = nullptr;
    Clock* clock = nullptr;
    MessageBoxes* messageBoxes = nullptr;
    Sound* sound = nullptr;
    FileSystem* fileSystem = nullptr;
    SharedMemory* sharedMemory = nullptr;
    WindowSystem* windowSystem = nullptr;
    OsVersion* osVersion = nullptr;
    ShellOpen* shellOpen = nullptr;
    HelpViewer* helpViewer = nullptr;
    PowerInformation* powerInformation = nullptr;
    DesktopNotifier* desktopNotifier = nullptr;
    FileChooser* fileChooser = nullptr;
    HistoryStore* historyStore = nullptr;            // none: no history is recorded
    StatusIcon* statusIcon = nullptr;                // null: no panel icon
    PowerSupplyEvents* powerSupplyEvents = nullptr;  // null: no power supply events
    ProgramStart* programStart = nullptr;
    Diagnostics* diagnostics = nullptr;                  // standard error; null: nowhere
    ChargeLimits* chargeLimits = nullptr;                // null: no charge limits
    ChargeLimitDialog* chargeLimitDialog = nullptr;      // null: no "Custom..." dialog
    PeripheralBatteries* peripheralBatteries = nullptr;  // null: none shown
    SleepEvents* sleepEvents = nullptr;                  // null: sleeps found by the clocks alone
};

extern Ports ports;
