#include "platform/linux/LoadedLibrary.h"

#include <dlfcn.h>

LoadedLibrary::LoadedLibrary(const char* soname)
    : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {}

LoadedLibrary::~LoadedLibrary() {
    if (handle_ != nullptr) {
        dlclose(handle_);  // only a count: the library was opened never to be unloaded
    }
}

void* LoadedLibrary::address(const char* name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}
