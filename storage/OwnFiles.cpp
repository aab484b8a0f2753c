#include "storage/OwnFiles.h"

#include "platform/FileSystem.h"
#include "platform/Ports.h"

std::string pathBesideExecutable(const char* fileName) {
    return ports.fileSystem->executableFolder() + ports.fileSystem->pathSeparator() + fileName;
}

std::string pathInstalledBesideExecutable(const char* fileName) {
    const char separator = ports.fileSystem->pathSeparator();
    return ports.fileSystem->executableFolder() + separator + ".." + separator + "share" +
           separator + "quenvor" + separator + fileName;
}
