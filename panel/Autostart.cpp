/*
 * Switches the start at login on and off by writing or removing one desktop entry file in the
 * user's configuration folder. An empty path from autostartEntryPath means there is no such
 * folder, and both operations test for it first.
 */
#include "panel/Autostart.h"

#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "resources/ProductIdentity.h"

std::string autostartEntryPath() {
    std::string base = ports.fileSystem->userFolder(FileSystem::UserFolder::Configuration);
    if (base.empty()) {
        return base;
    }
    const char separator = ports.fileSystem->pathSeparator();
    return base + separator + "autostart" + separator + productDesktopId + ".desktop";
}

std::string autostartEntryText() {
    return std::string(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Quenvor\n"
               "Comment=Battery charge in the panel, from login on\n"
               "Exec=quenvor --in-panel\n"
               "Icon=") +
           productDesktopId +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool writeAutostartEntry() {
    const std::string path = autostartEntryPath();
    return !path.empty() && ports.fileSystem->replaceFile(path, autostartEntryText(),
                                                          FileSystem::Durability::Flushed);
}

// Without a configuration folder there can be no entry, so removal counts as done, whereas
// writeAutostartEntry fails in the same case.
bool removeAutostartEntry() {
    const std::string path = autostartEntryPath();
    return path.empty() || ports.fileSystem->removeFile(path);
}
