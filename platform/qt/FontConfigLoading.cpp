#include "platform/qt/FontConfigLoading.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QStringList>

#include "platform/linux/ThreadPlacement.h"

FontConfigLoading::FontConfigLoading()
    : thread_([fill = fill_.get_future()]() mutable {
          FcInit();
          if (fill.get()) {
              QFontDatabase::families();
          }
      }) {
    keepAwayFromThisThread(thread_);
}

FontConfigLoading::~FontConfigLoading() {
    wait();
}

void FontConfigLoading::fillQtFontDatabase() {
    if (!told_) {
        told_ = true;
        fill_.set_value(true);
    }
}

void FontConfigLoading::wait() {
    if (!told_) {
        told_ = true;
        fill_.set_value(false);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}
