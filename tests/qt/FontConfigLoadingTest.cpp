// The font configuration's load on a thread of its own, and the fill of Qt's font database
// after it: the thread ends whether or not the fill was asked for, and once.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>

#include "platform/qt/FontConfigLoading.h"

namespace {

TEST(FontConfigLoading, EndsWithOrWithoutQtsFontDatabaseFilled) {
    {
        FontConfigLoading loading;  // never asked to fill: its end releases the thread
    }
    FontConfigLoading loading;
    loading.fillQtFontDatabase();
    loading.fillQtFontDatabase();  // asked again: nothing more
    loading.wait();
    loading.wait();
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

}  // namespace
