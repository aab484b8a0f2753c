/*
 * Runs FcInit() on a thread of its own and joins it once, in wait() or at the latest in the
 * destructor.
 */
#include "platform/qt/FontConfigLoading.h"

#include <fontconfig/fontconfig.h>

#include "platform/linux/ThreadPlacement.h"

FontConfigLoading::FontConfigLoading() : thread_([] { FcInit(); }) {
    keepAwayFromThisThread(thread_);
}

FontConfigLoading::~FontConfigLoading() {
    wait();
}

void FontConfigLoading::wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}
