/*
 * Runs FcInit on its own thread; the first wait joins it, later ones do nothing.
 */
#include "platform/qt/FontConfigLoading.h"

#include <fontconfig/fontconfig.h>

FontConfigLoading::FontConfigLoading() : thread_([] { FcInit(); }) {}

FontConfigLoading::~FontConfigLoading() {
    wait();
}

void FontConfigLoading::wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}
