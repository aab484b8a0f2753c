// Start-up wiring: the one place that chooses the real ports and hands over to the
// program. SIGTERM (a session's end), SIGINT and SIGHUP end the program as "Exit" does.

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/HelpOptions.h"
#include "app/MainWindow.h"
#include "history/HistoryRecorder.h"
#include "monitor/MonitorState.h"
#include "platform/Ports.h"
#include "platform/linux/CanberraSound.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxOsVersion.h"
#include "platform/linux/LinuxPeripheralBatteries.h"
#include "platform/linux/LinuxPowerInformation.h"
#include "platform/linux/LinuxSharedMemory.h"
#include "platform/linux/LinuxSystemPower.h"
#include "platform/linux/PowerSupplyClass.h"
#include "platform/linux/StandardError.h"
#include "platform/linux/ThreadHeaps.h"
#include "platform/qt/DisplayApplication.h"
#include "platform/qt/FirstFrame.h"
#include "platform/qt/FontConfigLoading.h"
#include "platform/qt/QtChargeLimitDialog.h"
#include "platform/qt/QtChargeLimits.h"
#include "platform/qt/QtDesktopNotifier.h"
#include "platform/qt/QtFileChooser.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtPowerSupplyEvents.h"
#include "platform/qt/QtProgramStart.h"
#include "platform/qt/QtShellOpen.h"
#include "platform/qt/QtSleepEvents.h"
#include "platform/qt/QtTerminationSignals.h"
#include "platform/qt/QtTrayIcon.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/sqlite/SqliteHistoryStore.h"
#include "storage/OwnFiles.h"

int main(int argc, char** argv) {
    // --help and --version need no display.
    if (const std::string text = helpOrVersionText(argc, argv); !text.empty()) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    StandardErrorLines standardError;  // every line of the program's own, never waiting
    FontConfigLoading fontConfig;      // while the display and Qt's plugins load
    DisplayApplication application(argc, argv, standardError);

    PowerSupplyClass powerSupplies;  // one reading of the batteries for a tick's every part
    // Snapshots of the batteries on a thread of their own, so that a slow battery never holds
    // up the window: one that comes within a short wait is used at once, a slow one is
    // handed to the window thread by its event loop.
    powerSupplies.readOnThread([](std::function<void()> handOver) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(handOver),
                                  Qt::QueuedConnection);
    });
    LinuxBatteryDriver batteryDriver(powerSupplies);
    LinuxSystemPower systemPower(powerSupplies);
    LinuxPeripheralBatteries peripheralBatteries(powerSupplies);
    LinuxClock clock;
    CanberraSound sound;
    LinuxFileSystem fileSystem;
    LinuxSharedMemory sharedMemory(LinuxSharedMemory::userRuntimeFolder(), "/dev/shm",
                                   &standardError);
    LinuxOsVersion osVersion;
    LinuxPowerInformation powerInformation;
    QtWindowSystem windowSystem;
    QtMessageBoxes messageBoxes(windowSystem, &standardError);
    QtShellOpen shellOpen;
    QtHelpViewer helpViewer(windowSystem);
    QtDesktopNotifier desktopNotifier;
    QtFileChooser fileChooser(windowSystem);
    QtTrayIcon trayIcon(&standardError);
    QtPowerSupplyEvents powerSupplyEvents;
    QtProgramStart programStart;
    QtChargeLimits chargeLimits;
    QtChargeLimitDialog chargeLimitDialog;
    QtSleepEvents sleepEvents;
    ports.batteryDriver = &batteryDriver;
    ports.systemPower = &systemPower;
    ports.clock = &clock;
    ports.sound = &sound;
    ports.fileSystem = &fileSystem;
    ports.sharedMemory = &sharedMemory;
    ports.osVersion = &osVersion;
    ports.windowSystem = &windowSystem;
    ports.messageBoxes = &messageBoxes;
    ports.shellOpen = &shellOpen;
    ports.helpViewer = &helpViewer;
    ports.powerInformation = &powerInformation;
    ports.desktopNotifier = &desktopNotifier;
    ports.fileChooser = &fileChooser;
    ports.diagnostics = &standardError;
    // The battery history, opened once the first window has painted its first frame, which
    // does not need it, and well before the first finished minute of readings is written.
    SqliteHistoryStore historyStore(historyFilePath(), SqliteHistoryStore::Mode::Record,
                                    &standardError);
    firstFrame::later(QCoreApplication::instance(), [&historyStore] { historyStore.open(); });
    // Start-up's passing allocations leave free memory in the heaps: given back once the
    // work held for the first frame (this, the panel icon's registration) has run.
    firstFrame::later(QCoreApplication::instance(), [] {
        QTimer::singleShot(0, QCoreApplication::instance(), returnFreeHeapMemory);
    });
    ports.historyStore = &historyStore;
    ports.statusIcon = &trayIcon;
    ports.powerSupplyEvents = &powerSupplyEvents;
    ports.programStart = &programStart;
    ports.chargeLimits = &chargeLimits;
    ports.chargeLimitDialog = &chargeLimitDialog;
    ports.peripheralBatteries = &peripheralBatteries;
    ports.sleepEvents = &sleepEvents;

    QtTerminationSignals terminationSignals(windowSystem, messageBoxes);
    // Without a display there is no window to end through: the settings and the record are
    // seen to here, and the process ends with 1, as it would have.
    application.onDisplayLost([] {
        tellStandardError(endWithoutDisplay());
        std::_Exit(1);
    });

    std::vector<const char*> arguments(argv, argv + argc);
    fontConfig.wait();  // the first window measures its text
    const int code = runQuenvor(argc, arguments.data());
    // After a signal the loops have ended without the main window's end: it runs here, as
    // "Exit" runs it (nothing when "Exit" ran already).
    ports.windowSystem->destroyWindow(mainWindow);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    flushChargeHistory();  // the present minute too
    ports = Ports{};
    return code;
}
