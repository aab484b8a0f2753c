// Start-up wiring: the one place that chooses the real ports and hands over to the
// program. SIGTERM (a session's end) and SIGINT end the program as "Exit" does.

#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/MainWindow.h"
#include "platform/Ports.h"
#include "platform/linux/CanberraSound.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxOsVersion.h"
#include "platform/linux/LinuxSharedMemory.h"
#include "platform/linux/LinuxSystemPower.h"
#include "platform/linux/PowerSupplyClass.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtShellOpen.h"
#include "platform/qt/QtWindowSystem.h"

namespace {

int signalPipe[2] = {-1, -1};

// Only tells the event loop; the ending itself runs there.
extern "C" void onTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool haveDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return (platform != nullptr && *platform != '\0') || std::getenv("DISPLAY") != nullptr ||
           std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (!haveDisplay()) {
        std::fprintf(stderr,
                     "quenvor: no display to open its window on (DISPLAY is not set); "
                     "try `make demo`\n");
        return 1;
    }
    QApplication application(argc, argv);

    PowerSupplyClass powerSupplies;  // one reading of the batteries for a tick's every part
    LinuxBatteryDriver batteryDriver(powerSupplies);
    LinuxSystemPower systemPower(powerSupplies);
    LinuxClock clock;
    CanberraSound sound;
    LinuxFileSystem fileSystem;
    LinuxSharedMemory sharedMemory;
    LinuxOsVersion osVersion;
    QtWindowSystem windowSystem;
    QtMessageBoxes messageBoxes(windowSystem);
    QtShellOpen shellOpen;
    QtHelpViewer helpViewer(windowSystem);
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

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        struct sigaction action {};
        action.sa_handler = onTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }
    QSocketNotifier terminate(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&terminate, &QSocketNotifier::activated, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        if (mainWindow != noWindow) {
            ports.windowSystem->destroyWindow(mainWindow);  // the shutdown of "Exit"
            mainWindow = noWindow;
        }
    });

    std::vector<const char*> arguments(argv, argv + argc);
    const int code = runQuenvor(argc, arguments.data());
    ports = Ports{};
    return code;
}
