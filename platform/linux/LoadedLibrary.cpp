#include "platform/linux/LoadedLibrary.h"

#include <dlfcn.h>

LoadedLibrary::LoadedLibrary(const char* soname) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        failure_ = why != nullptr ? why : std::string(soname) + ": cannot be loaded";
    }
}

LoadedLibrary::~LoadedLibrary() {
    if (handle_ != nullptr) {
        dlclose(handle_);  // only a count: the library was opened never to be unloaded
    }
}

void* LoadedLibrary::address(const char* name) {
    if (handle_ == nullptr) {
        return nullptr;
    }
    dlerror();
    void* found = dlsym(handle_, name);
    if (found == nullptr && failure_.empty()) {
        const char* why = dlerror();
        failure_ = why != nullptr ? why : std::string(name) + ": not found";
    }
    return found;
}
