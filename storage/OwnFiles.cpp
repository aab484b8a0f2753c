/*
 * Builds the paths of the program's files from folders the file system names. The user's files all
 * go through inUserFolder, while the help file is looked for in two places near the executable.
 * setUpOwnFiles needs ports.fileSystem in place and must run before the log is written, as
 * logFilePath is empty until then.
 */
#include "storage/OwnFiles.h"

#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "storage/LogFile.h"

namespace {

constexpr const char* programFolder = "quenvor";

std::string inUserFolder(FileSystem::UserFolder folder, const char* fileName) {
    const std::string base = ports.fileSystem->userFolder(folder);
    if (base.empty()) {
        // Joining onto an empty base would give a path at the root, such as
        // "/quenvor/qvconfig.dat".
        return std::string();
    }
    const char separator = ports.fileSystem->pathSeparator();
    return base + separator + programFolder + separator + fileName;
}

}  // namespace

std::string settingsFilePath() {
    return inUserFolder(FileSystem::UserFolder::Configuration, "qvconfig.dat");
}

std::string logFileLocation() {
    return inUserFolder(FileSystem::UserFolder::State, "quenvorlog.txt");
}

std::string historyFilePath() {
    return inUserFolder(FileSystem::UserFolder::State, "history.sqlite");
}

std::string batteryReportPath() {
    return inUserFolder(FileSystem::UserFolder::State, "battery-report.html");
}

std::string helpFilePath() {
    const std::string folder = ports.fileSystem->executableFolder();
    const char separator = ports.fileSystem->pathSeparator();
    std::string beside = folder + separator + "Quenvor.hlp";
    if (ports.fileSystem->isFile(beside)) {
        return beside;
    }
    // An executable in /usr/bin gives "/usr/bin/../share/quenvor/Quenvor.hlp".
    const std::string installed = folder + separator + ".." + separator + "share" + separator +
                                  programFolder + separator + "Quenvor.hlp";
    // Without either, the one beside the executable: the help window reports it missing.
    return ports.fileSystem->isFile(installed) ? installed : beside;
}

void setUpOwnFiles() {
    // Set first, because the clean-up of the log's temporaries below uses it.
    logFilePath = logFileLocation();
    ports.fileSystem->removeStaleTemporaries(settingsFilePath());
    ports.fileSystem->removeStaleTemporaries(logFilePath);
}
