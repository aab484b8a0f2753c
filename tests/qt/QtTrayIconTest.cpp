// The panel icon's picture as Qt draws it, and the tray icon's own behaviour, offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <vector>

#include "platform/qt/BatteryIconEngine.h"
#include "platform/qt/ContrastRatio.h"
#include "platform/qt/FirstFrame.h"
#include "platform/qt/QtTrayIcon.h"

namespace {

// Draws the battery picture at several sizes and counts pixels of exact colours in it, comparing
// the counts with the computed geometry and with pictures that differ in one setting. The tray
// icon tests then follow a counter of picture changes through creation, rest and blinking, and
// send menu and activation signals by hand with and without a modal dialog. Timed behaviour needs
// a running event loop, which the waits and the dialog's own loop supply.
const QRgb green = qRgb(0, 255, 0);
const QRgb red = qRgb(255, 0, 0);

// Pixels of exactly one colour along the battery's middle row.
int runOf(const QImage& image, QRgb colour) {
    // Only exact matches count, so a blended edge pixel is left out. A 16 px image is read along
    // row 8.
    int count = 0;
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

bool anyPixel(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

TEST(BatteryIconPicture, FillFollowsChargeAndPowerSourceAtEverySize) {
    const struct {
        StatusIconPicture picture;
        bool fillHidden;
        QRgb fill;
        // The expected fill, kept apart from the picture's own charge: the last case has charge 60
        // but expects 0, because its fill is hidden.
        int percent;
    } cases[] = {
        {{100, true, false, false}, false, green, 100}, {{50, false, false, false}, false, red, 50},
        {{25, true, false, false}, false, green, 25},   {{0, false, false, false}, false, red, 0},
        {{60, false, false, true}, true, red, 0},  // the blink's dark half
    };
    for (const int side : {16, 22, 24, 32, 44, 48, 64, 128}) {
        for (const auto& c : cases) {
            const QImage image = BatteryIconEngine(c.picture, c.fillHidden).image(side);
            ASSERT_EQ(image.size(), QSize(side, side));
            const BatteryIconGeometry g = batteryIconGeometry(side, c.percent);
            EXPECT_EQ(runOf(image, c.fill), g.fillWidth)
                << side << " px at " << c.percent << "%: the fill is the charge's share";
            // Integer division rounds down: an inside width of 10 at 25% gives 2 pixels, not 3.
            EXPECT_EQ(g.fillWidth, g.inside.width() * c.percent / 100);
            EXPECT_FALSE(anyPixel(image, c.fill == green ? red : green)) << "one colour";
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the panel shows through the corners";
        }
    }
}

TEST(BatteryIconPicture, BoltOnlyWhileCharging) {
    for (const int side : {16, 22, 32, 64}) {
        const QImage charging = BatteryIconEngine({100, true, true, false}, false).image(side);
        const QImage plain = BatteryIconEngine({100, true, false, false}, false).image(side);
        EXPECT_TRUE(anyPixel(charging, qRgb(255, 255, 255))) << side << " px: the white bolt";
        // The bolt covers part of the middle row, so fewer green pixels remain there at the same
        // charge.
        EXPECT_LT(runOf(charging, green), runOf(plain, green)) << side << " px: over the fill";
        EXPECT_NE(charging, plain);
    }
}

// The picture as a panel of one colour shows it.
QImage onPanel(const QImage& picture, const QColor& panel) {
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.fill(panel);
    QPainter painter(&shown);
    painter.drawImage(0, 0, picture);
    return shown;
}

// The best contrast against the panel among the pixels from (x, y) on by (dx, dy) for
// count steps: what stands out of the panel where the outline is.
double bestAgainst(const QImage& shown, const QColor& panel, int x, int y, int dx, int dy,
                   int count) {
    double best = 1.0;
    for (int i = 0; i < count; ++i, x += dx, y += dy) {
        best = std::max(best, contrastRatio(QColor(shown.pixel(x, y)), panel));
    }
    return best;
}

// From the bolt's middle towards one side along its row: within reach steps (the bolt's
// half width and its soft edge) a pixel that stands 3:1 against the bolt, and 3:1 against
// what lies beyond it (the fill, the empty part, the outline); never the fill itself before
// it. The bolt is lost where there is none.
bool boltSeparated(const QImage& shown, int x, int y, int dx, int reach) {
    const QColor bolt(shown.pixel(x, y));
    for (int step = 0; step < reach && x > 0 && x < shown.width() - 1; ++step, x += dx) {
        const QRgb here = shown.pixel(x, y);
        if (here == green || here == red) {
            return false;  // the bolt runs into the fill
        }
        if (contrastRatio(QColor(here), bolt) < 3.0) {
            continue;  // still the bolt, or its soft edge
        }
        for (int beyond = x + dx; beyond > 0 && beyond < shown.width() - 1; beyond += dx) {
            if (contrastRatio(QColor(shown.pixel(beyond, y)), QColor(here)) >= 3.0) {
                return true;  // the dark line between the bolt and what is beside it
            }
        }
        return true;  // the line reaches the picture's end
    }
    return false;
}

// On a black and on a white panel, at 1x and 2x of the usual panel size and every percent:
// the outline stands at least 3:1 against the panel on each side, and the bolt is set off
// from whatever lies beside it by a line 3:1 against both.
TEST(BatteryIconPicture, OutlineAndBoltStandOutOnBlackAndWhiteAtEveryPercent) {
    for (const int side : {22, 44}) {
        for (const QColor panel : {QColor(Qt::black), QColor(Qt::white)}) {
            for (int percent = 0; percent <= 100; ++percent) {
                for (const bool onAc : {false, true}) {
                    const StatusIconPicture picture{static_cast<std::uint8_t>(percent), onAc, true,
                                                    false};
                    const QImage shown =
                        onPanel(BatteryIconEngine(picture, false).image(side), panel);
                    const BatteryIconGeometry g = batteryIconGeometry(side, percent);
                    const int frame = g.edge + g.outline;
                    const QRect b = g.body;
                    const std::string where = std::to_string(side) + " px, " +
                                              std::to_string(percent) + " %, on " +
                                              panel.name().toStdString();
                    const int midY = b.top() + b.height() / 2;
                    const int midX = b.left() + b.width() / 5;  // clear of the bolt
                    EXPECT_GE(bestAgainst(shown, panel, b.left(), midY, 1, 0, frame), 3.0)
                        << where << ": the outline's left side";
                    EXPECT_GE(bestAgainst(shown, panel, midX, b.top(), 0, 1, frame), 3.0)
                        << where << ": its top";
                    EXPECT_GE(bestAgainst(shown, panel, midX, b.bottom(), 0, -1, frame), 3.0)
                        << where << ": its bottom";
                    EXPECT_GE(bestAgainst(shown, panel, b.right(), b.top() + frame, -1, 0, frame),
                              3.0)
                        << where << ": its right side";
                    const int boltX = static_cast<int>(b.left() + b.width() * 0.51);
                    const int boltY = static_cast<int>(b.top() + b.height() * 0.49);
                    EXPECT_GE(contrastRatio(QColor(shown.pixel(boltX, boltY)), Qt::black), 15.0)
                        << where << ": the bolt's white middle";
                    const int reach = b.width() / 5 + 2;
                    EXPECT_TRUE(boltSeparated(shown, boltX, boltY, 1, reach)) << where << ": right";
                    EXPECT_TRUE(boltSeparated(shown, boltX, boltY, -1, reach)) << where << ": left";
                }
            }
        }
    }
}

TEST(BatteryIconPicture, PercentWrittenOnlyWhenAsked) {
    for (const int side : {16, 22, 44}) {
        StatusIconPicture picture{57, false, false, false};
        const QImage plain = BatteryIconEngine(picture, false).image(side);
        picture.percentShown = true;
        const QImage figures = BatteryIconEngine(picture, false).image(side);
        EXPECT_NE(plain, figures) << side << " px";
        EXPECT_EQ(qAlpha(figures.pixel(0, 0)), 0) << side << " px: inside the picture";
        picture.fillPercent = 100;
        EXPECT_NE(BatteryIconEngine(picture, false).image(side), figures) << "the figures follow";
    }
}

TEST(BatteryIconPicture, DrawnAtTheDevicePixelsAskedForNotScaled) {
    // The icon takes ownership of the engine and deletes it.
    QIcon icon(new BatteryIconEngine({50, false, false, false}, false));
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        const QPixmap pixmap = icon.pixmap(QSize(22, 22), ratio);
        // A ratio of 1.5 gives 33 pixels; the four products are whole numbers, so the cast loses
        // nothing.
        const int side = static_cast<int>(22 * ratio);
        EXPECT_EQ(pixmap.size(), QSize(side, side)) << ratio;
        EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
        // Images of different formats compare unequal, so the pixmap's image is converted first.
        EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  BatteryIconEngine({50, false, false, false}, false).image(side))
            << "the picture drawn for " << side << " px, not a smaller one enlarged";
    }
}

TEST(QtTrayIcon, MadeOnlyWhenUsed) {
    QtTrayIcon tray;
    tray.setPicture({5, false, false, false});
    tray.setTooltip("Charge 5%");
    EXPECT_EQ(tray.iconChanges(), 0) << "no icon, no bus connection, before it is needed";
    EXPECT_EQ(tray.trayIcon().toolTip(), "Charge 5%") << "what was set before it was made";
    EXPECT_EQ(tray.iconChanges(), 1);
    EXPECT_FALSE(tray.trayIcon().icon().isNull());
}

TEST(QtTrayIcon, BlinksOnlyWhenAsked) {
    QtTrayIcon tray;  // its line about a missing session bus goes nowhere
    tray.trayIcon();  // Qt's icon is made at its first use
    tray.setPicture({5, false, false, false});
    // Read after the still picture is set, so that its own change is not counted as a blink.
    const int before = tray.iconChanges();
    QTest::qWait(1200);
    EXPECT_EQ(tray.iconChanges(), before) << "a still picture is sent once";
    tray.setPicture({5, false, false, true});
    // Three changes cannot come from the call above alone; the wait returns as soon as they are
    // counted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tray.iconChanges() - before >= 3; }, 10000))
        << "the blink changes the picture each half";
    tray.setPicture({5, false, false, false});
    const int stopped = tray.iconChanges();
    QTest::qWait(700);
    EXPECT_EQ(tray.iconChanges(), stopped) << "the blink stops";
}

std::vector<QString>* qtWarnings = nullptr;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg && qtWarnings != nullptr) {
        qtWarnings->push_back(text);
    }
}

// Offscreen, as on wayland, Qt has no XEmbed tray to fall back to: where no
// StatusNotifierItem host answers either, the icon is shown nowhere and Qt says nothing.
TEST(QtTrayIcon, ShowWarnsOfNothingOnAPlatformWithoutXEmbed) {
    ASSERT_NE(QGuiApplication::platformName(), "xcb");
    std::vector<QString> warnings;
    qtWarnings = &warnings;
    const QtMessageHandler before = qInstallMessageHandler(keepWarning);
    {
        QtTrayIcon tray;  // its line about a missing session bus goes nowhere
        tray.show([](int) {});
        bool shown = false;  // the jobs held for the first frame run in their order
        QObject context;
        firstFrame::later(&context, [&shown] { shown = true; });
        firstFrame::painted();
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000));
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            EXPECT_EQ(tray.iconChanges(), 0) << "no icon made where none can be shown";
        }
    }
    qInstallMessageHandler(before);
    qtWarnings = nullptr;
    for (const QString& text : warnings) {
        ADD_FAILURE() << "Qt warned: " << text.toStdString();
    }
}

// At namespace scope, so the handler can write it without a capture; -1 means that nothing was
// chosen.
int chosen = -1;

TEST(QtTrayIcon, ModalDialogTakesTheMenusPlace) {
    QtTrayIcon tray;  // its line about a missing session bus goes nowhere
    tray.addMenuEntry(7, "Battery Info", false);
    tray.addMenuEntry(8, "Keep running", true);
    chosen = -1;
    tray.show([](int id) { chosen = id; });
    tray.menu().actions()[0]->trigger();
    EXPECT_EQ(chosen, 7);

    QDialog dialog;
    // Queued before exec, which blocks: the checks run inside the dialog's loop, and reject ends
    // it.
    QTimer::singleShot(0, &dialog, [&] {
        chosen = -1;
        // The menu is never opened here, so the signal that refreshes its entries is sent by hand.
        emit tray.menu().aboutToShow();
        EXPECT_FALSE(tray.menu().actions()[0]->isEnabled()) << "as the main window's buttons";
        // Qt ignores a trigger on a disabled action; the icon's activation on the next line has no
        // such guard from Qt and is tested separately.
        tray.menu().actions()[0]->trigger();
        emit tray.trayIcon().activated(QSystemTrayIcon::Trigger);
        EXPECT_EQ(chosen, -1) << "nothing reaches the program under a modal dialog";
        dialog.reject();
    });
    dialog.exec();
    // The entries are enabled again at the menu's next opening, so the signal is repeated after
    // the dialog closes.
    emit tray.menu().aboutToShow();
    EXPECT_TRUE(tray.menu().actions()[0]->isEnabled());
    emit tray.trayIcon().activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(chosen, StatusIcon::iconActivated);
    tray.setEntryChecked(8, true);
    EXPECT_TRUE(tray.menu().actions()[1]->isChecked());
}

}  // namespace
