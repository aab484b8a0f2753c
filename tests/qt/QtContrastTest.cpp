// Every text of the real Qt windows reaches a contrast of 4.5:1 in a light and in a dark
// palette, the slot icons' digits on their buttons included.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>

#include "platform/qt/ContrastRatio.h"
#include "platform/qt/QtWindowSystem.h"
#include "resources/AboutBoxTemplate.h"
#include "resources/BatteryInfoTemplate.h"
#include "resources/ConfigurationTemplate.h"
#include "resources/MainWindowTemplate.h"
#include "resources/SystemInfoTemplate.h"

namespace {

bool quiet(WindowHandle, const WindowMessage&) {
    return false;
}

// qt6ct's "darker" scheme, a desktop's dark palette.
QPalette darkPalette() {
    QPalette dark;
    const std::pair<QPalette::ColorRole, const char*> roles[] = {
        {QPalette::WindowText, "#ffffff"},  {QPalette::Button, "#424245"},
        {QPalette::Light, "#979797"},       {QPalette::Midlight, "#5e5c5b"},
        {QPalette::Dark, "#302f2e"},        {QPalette::Mid, "#4a4947"},
        {QPalette::Text, "#ffffff"},        {QPalette::BrightText, "#ffffff"},
        {QPalette::ButtonText, "#ffffff"},  {QPalette::Base, "#3d3d3d"},
        {QPalette::Window, "#222020"},      {QPalette::Shadow, "#e7e4e0"},
        {QPalette::ToolTipBase, "#3f3f36"}, {QPalette::ToolTipText, "#ffffff"},
    };
    for (const auto& [role, colour] : roles) {
        dark.setColor(role, QColor(colour));
    }
    return dark;
}

// The palette of the application for the time of a test, then the one before.
class PaletteScope {
  public:
    explicit PaletteScope(const QPalette& palette) : before_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~PaletteScope() { QApplication::setPalette(before_); }

  private:
    QPalette before_;
};

struct Case {
    const char* situation;
    QPalette palette;
};

std::vector<Case> palettes() {
    return {{"light", QApplication::style()->standardPalette()}, {"dark", darkPalette()}};
}

// Each enabled control that shows a text: the colours its text and its background take.
TEST(QtContrast, EveryTextReadsInLightAndDarkPalettes) {
    const WindowTemplate* templates[] = {&mainWindowTemplate, &configurationTemplate,
                                         &batteryInfoTemplate, &systemInfoTemplate,
                                         &aboutBoxTemplate};
    for (const Case& c : palettes()) {
        SCOPED_TRACE(c.situation);
        const PaletteScope scope(c.palette);
        QtWindowSystem windows;
        for (const WindowTemplate* tpl : templates) {
            const WindowHandle handle = windows.createWindow(*tpl, quiet, noWindow);
            QWidget* window = windows.widget(handle);
            for (QWidget* w : window->findChildren<QWidget*>()) {
                if (!w->isEnabled()) {
                    continue;  // a disabled control's text is greyed out on purpose
                }
                QPalette::ColorRole text = QPalette::WindowText;
                QPalette::ColorRole background = QPalette::Window;
                if (qobject_cast<QLineEdit*>(w) != nullptr) {
                    text = QPalette::Text;
                    background = QPalette::Base;
                } else if (qobject_cast<QAbstractButton*>(w) != nullptr &&
                           qobject_cast<QCheckBox*>(w) == nullptr) {
                    text = QPalette::ButtonText;
                    background = QPalette::Button;
                } else if (qobject_cast<QLabel*>(w) == nullptr &&
                           qobject_cast<QGroupBox*>(w) == nullptr &&
                           qobject_cast<QCheckBox*>(w) == nullptr) {
                    continue;
                }
                const double ratio =
                    contrastRatio(w->palette().color(QPalette::Active, text),
                                  w->palette().color(QPalette::Active, background));
                EXPECT_GE(ratio, 4.5) << tpl->name << " " << w->metaObject()->className();
            }
            windows.destroyWindow(handle);
        }
        QApplication::processEvents();
    }
}

// The navy digit of a slot icon on its button, read from the button's own picture: it
// stands on a background of at least 4.5:1 in either palette.
TEST(QtContrast, SlotIconDigitsReadOnTheirButtons) {
    const QImage icon = QImage(":/icons/Slot1-32.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull());
    for (const Case& c : palettes()) {
        SCOPED_TRACE(c.situation);
        const PaletteScope scope(c.palette);
        QtWindowSystem windows;
        const WindowHandle dialog = windows.createWindow(batteryInfoTemplate, quiet, noWindow);
        windows.setButtonIcon(dialog, 1024, "Slot1");
        QWidget* button = windows.control(dialog, 1024);
        ASSERT_NE(button, nullptr);
        const QImage picture = button->grab().toImage();
        const QPoint iconAt((button->width() - icon.width()) / 2,
                            (button->height() - icon.height()) / 2);
        // The digit: the icon's opaque navy pixels; beside it, the transparent ones.
        int digits = 0;
        double worst = 21;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor own = icon.pixelColor(x, y);
                if (own.alpha() < 255 || own.blue() < 96 || own.red() > 64 || own.green() > 64) {
                    continue;
                }
                ++digits;
                for (const QPoint step :
                     {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint beside(x + step.x(), y + step.y());
                    if (icon.rect().contains(beside) && icon.pixelColor(beside).alpha() == 0) {
                        const QColor shown = picture.pixelColor(iconAt + beside);
                        worst = std::min(worst, contrastRatio(own, shown));
                    }
                }
            }
        }
        EXPECT_GT(digits, 10) << "no navy digit found in the icon";
        EXPECT_GE(worst, 4.5);
        windows.destroyWindow(dialog);
        QApplication::processEvents();
    }
}

}  // namespace
