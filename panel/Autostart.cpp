#include "panel/Autostart.h"

#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "resources/ProductIdentity.h"

namespace {

constexpr const char* programName = "quenvor";

// A path as one argument of an Exec line: quoted where it holds a character that the
// line would otherwise take apart, with the characters that quoting does not protect
// escaped; "%" doubled, as field codes begin with it. The backslashes of the escapes are
// themselves escaped, as a desktop entry's string values are.
std::string execArgument(const std::string& path) {
    std::string plain;
    bool needsQuotes = false;
    for (const char c : path) {
        if (c == '%') {
            plain += "%%";
            continue;
        }
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos) {
            needsQuotes = true;
        }
        plain += c;
    }
    if (!needsQuotes) {
        return plain;
    }
    std::string quoted = "\"";
    for (const char c : plain) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += "\\\\";  // a backslash escape, written as the string value's "\\"
        }
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string autostartEntryPath() {
    std::string base = ports.fileSystem->userFolder(FileSystem::UserFolder::Configuration);
    if (base.empty()) {
        return base;
    }
    const char separator = ports.fileSystem->pathSeparator();
    return base + separator + "autostart" + separator + productDesktopId + ".desktop";
}

bool autostartEntryIsRead() {
    FileSystem& files = *ports.fileSystem;
    const std::string own = files.defaultUserFolder(FileSystem::UserFolder::Configuration);
    const std::string used = files.userFolder(FileSystem::UserFolder::Configuration);
    if (own.empty() || used.empty()) {
        return false;
    }
    if (own == used) {
        return true;
    }
    // The same folder by another name (a symlink, a trailing "/."), when both exist.
    const std::string resolvedOwn = files.resolvedPath(own);
    return !resolvedOwn.empty() && resolvedOwn == files.resolvedPath(used);
}

std::string autostartEntryText() {
    FileSystem& files = *ports.fileSystem;
    const char separator = files.pathSeparator();
    const std::string folder = files.executableFolder();
    const std::string running = files.resolvedPath(folder + separator + programName);
    const bool onPath = !running.empty() && files.programOnPath(programName) == running;
    const std::string exec =
        onPath ? std::string(programName)
               : execArgument(running.empty() ? folder + separator + programName : running);
    const std::string installedIcon = folder + separator + ".." + separator + "share" + separator +
                                      "icons" + separator + "hicolor" + separator + "scalable" +
                                      separator + "apps" + separator + productDesktopId + ".svg";
    std::string icon;
    if (files.isFile(installedIcon)) {
        icon = onPath ? std::string(productDesktopId) : files.resolvedPath(installedIcon);
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quenvor\n"
           "Comment=Battery charge in the panel, from login on\n"
           "Exec=" +
           exec + " --in-panel\n" + (icon.empty() ? std::string() : "Icon=" + icon + "\n") +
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
