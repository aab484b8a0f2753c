/*
 * Gives a test the engine's global records in a known starting state, with each port set in reset
 * pointing at a fake that the fixture itself owns. SetUp and table-driven tests go through reset,
 * which first tears down, then renews the fakes, installs them in ports and puts the records back
 * before running Clear on them. Since ports and the records are global, TearDown must run before
 * the fixture's members go.
 */
#pragma once

#include <gtest/gtest.h>

#include "fakes/FakeBatteryDriver.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDesktopNotifier.h"
#include "fakes/FakeDiagnostics.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeHelpViewer.h"
#include "fakes/FakeMessageBoxes.h"
#include "fakes/FakeOsVersion.h"
#include "fakes/FakePowerInformation.h"
#include "fakes/FakeSharedMemory.h"
#include "fakes/FakeShellOpen.h"
#include "fakes/FakeSound.h"
#include "fakes/FakeSystemPower.h"
#include "fakes/FakeWindowSystem.h"
#include "fakes/RecordingDisplayHooks.h"
#include "history/HistoryRecorder.h"
#include "history/SleepRecorder.h"
#include "monitor/MonitorState.h"
#include "platform/Ports.h"
#include "storage/Settings.h"
#include "storage/SharedStatusBlock.h"

// The engine on fakes of every port and recording display hooks, with its global records
// as at process start and the main window's set-up done (Clear, Stopped).
class EngineTest : public testing::Test {
  protected:
    static constexpr WindowHandle window = 0x1001;

    void SetUp() override { reset(); }

    void TearDown() override {
        // These two go while ports still points at the fakes, so their destructors run with the
        // ports in place.
        monitorState.runSlotSet.reset();
        sharedStatusBlock.reset();
        ports = Ports{};
        displayHooks = silentDisplayHooks();
    }

    // Everything as at the start of a test; table-driven tests call it for each case.
    void reset() {
        // The call is virtual: a derived fixture's TearDown runs here too, even before its own
        // SetUp has done its work, and must cope with that.
        TearDown();
        // Assigning keeps each fake's address but drops what a test had set on it, so prepare
        // fakes after reset.
        driver = FakeBatteryDriver();
        power = FakeSystemPower();
        clock = FakeClock();
        boxes = FakeMessageBoxes();
        sound = FakeSound();
        memory = FakeSharedMemory();
        windows = FakeWindowSystem();
        files = FakeFileSystem();
        version = FakeOsVersion();
        shell = FakeShellOpen();
        help = FakeHelpViewer();
        powerInformation = FakePowerInformation();
        notifier = FakeDesktopNotifier();
        diagnostics = FakeDiagnostics();
        ports.batteryDriver = &driver;
        ports.systemPower = &power;
        ports.clock = &clock;
        ports.messageBoxes = &boxes;
        ports.sound = &sound;
        ports.sharedMemory = &memory;
        ports.windowSystem = &windows;
        ports.fileSystem = &files;
        ports.osVersion = &version;
        ports.shellOpen = &shell;
        ports.helpViewer = &help;
        ports.powerInformation = &powerInformation;
        ports.desktopNotifier = &notifier;
        ports.diagnostics = &diagnostics;
        // A test that changes displayUnderTest must call reset for it to take effect; later resets
        // keep the choice.
        displayHooks = displayUnderTest;
        monitorState = MonitorState{};
        historyRecorder = HistoryRecorderState{};
        sleepRecorder = SleepRecorderState{};
        powerStatus = SystemPowerStatus{};
        settings.record = Settings().record;
        Clear(window);
        monitorState.runState = Stopped;
        // Drops what Clear recorded above, so a test sees only its own calls.
        windows.calls.clear();
        displayCalls.clear();
    }

    // A run in progress without going through Start.
    void beginRun(std::int32_t startPercent, std::int32_t startClock) {
        // Call this after reset, which would drop the slot set and the running state again.
        monitorState.runSlotSet = std::make_unique<BatterySlotSet>(window);
        monitorState.runState = Running;
        monitorState.startPercent = startPercent;
        monitorState.startClock = startClock;
    }

    // The hooks every reset installs: recorders, or the window layer's own code.
    DisplayHooks displayUnderTest = recordingDisplayHooks();

    FakeBatteryDriver driver;
    FakeSystemPower power;
    FakeClock clock;
    FakeMessageBoxes boxes;
    FakeSound sound;
    FakeSharedMemory memory;
    FakeWindowSystem windows;
    FakeFileSystem files;
    FakeOsVersion version;
    FakeShellOpen shell;
    FakeHelpViewer help;
    FakePowerInformation powerInformation;
    FakeDesktopNotifier notifier;
    FakeDiagnostics diagnostics;
};
