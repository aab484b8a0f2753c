// The program's pictures are decoded without Qt's image format plugins: Qt's own reader, at
// its first use in a process, lists every image format plugin installed and reads each one's
// metadata, even for a PNG with its format named. A binary of its own, so that no picture was
// read in the process before: a folder of the test's own is put on Qt's plugin path, and the
// opening of its "imageformats" folder is watched with inotify.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QTemporaryDir>

#include "platform/WindowSystem.h"
#include "platform/qt/IconImages.h"
#include "platform/qt/PngImage.h"
#include "platform/qt/QtWindowSystem.h"
#include "resources/MainWindowTemplate.h"

namespace {

// Whether a folder was opened or read.
class FolderWatch {
  public:
    explicit FolderWatch(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        watching_ = fd_ >= 0 && inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                                                  IN_OPEN | IN_ACCESS) >= 0;
    }
    ~FolderWatch() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool watching() const { return watching_; }

    // Whether it was opened or read since the last look. The kernel queues the event within
    // the opening call itself, so what the calls before this one did is all here.
    bool touched() {
        alignas(inotify_event) char events[4096];
        bool any = false;
        while (::read(fd_, events, sizeof events) > 0) {
            any = true;
        }
        return any;
    }

  private:
    int fd_;
    bool watching_ = false;
};

bool quiet(WindowHandle, const WindowMessage&) {
    return false;
}

TEST(PngImage, PicturesAreDecodedWithoutReadingTheImageFormatPlugins) {
    QTemporaryDir plugins;
    ASSERT_TRUE(plugins.isValid());
    ASSERT_TRUE(QDir(plugins.path()).mkdir(QStringLiteral("imageformats")));
    QCoreApplication::addLibraryPath(plugins.path());
    FolderWatch formats(plugins.path() + QStringLiteral("/imageformats"));
    ASSERT_TRUE(formats.watching());
    ASSERT_FALSE(formats.touched());

    // Where the program decodes its pictures: the window icon's sizes, the main window's
    // icon and bitmaps, the mini monitor's small icons, and every picture shipped.
    {
        QtWindowSystem windows;
        windows.destroyWindow(windows.createWindow(mainWindowTemplate, quiet, noWindow));
    }
    EXPECT_FALSE(smallIcon("SMALLSLOT1").isNull());
    int pictures = 0;
    for (const char* folder : {":/icons", ":/bitmaps"}) {
        QDirIterator it(QString::fromLatin1(folder));
        while (it.hasNext()) {
            const QString path = it.next();
            SCOPED_TRACE(path.toStdString());
            EXPECT_FALSE(readPng(path).isNull());
            ++pictures;
        }
    }
    EXPECT_GE(pictures, 16);
    const bool listed = formats.touched();
    EXPECT_FALSE(listed) << "the image format plugins were listed";

    // Qt's own reader lists them (once in a process), as the watch sees.
    if (!listed) {
        QImageReader reader(QStringLiteral(":/icons/QUENVOR-16.png"), "png");
        EXPECT_FALSE(reader.read().isNull());
        EXPECT_TRUE(formats.touched()) << "the watch saw nothing of Qt's own reader";
    }
}

}  // namespace
