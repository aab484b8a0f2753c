#include "storage/OwnFiles.h"

#include "platform/FileSystem.h"
#include "platform/Ports.h"

std::string pathBesideExecutable(const char* fileName) {
    return ports.fileSystem->executableFolder() + ports.fileSystem->pathSeparator() + fileName;
}
