#include "platform/qt/DisplayApplication.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "resources/ProductIdentity.h"

namespace {

char platformOption[] = "-platform";
char xcbPlatform[] = "xcb";

// What Qt said while the platform started, held back so that a failure shows one line.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

QtMessageHandler passOn = nullptr;
Diagnostics* lines = nullptr;  // standard error, never waited for
std::vector<HeldMessage>* held = nullptr;
std::string chosenPlatform;  // empty: the program's own choice, xcb
void (*displayLost)() = nullptr;

std::string failureLine(const QString& fatalText) {
    if (!chosenPlatform.empty()) {
        return "quenvor: the Qt platform \"" + chosenPlatform +
               "\" (chosen with QT_QPA_PLATFORM or -platform) cannot be started";
    }
    if (fatalText.contains("Could not find the Qt platform plugin")) {
        return "quenvor: Qt's xcb platform plugin is not installed (Debian: libqt6gui6)";
    }
    const char* display = std::getenv("DISPLAY");
    return std::string("quenvor: cannot open the X11 display \"") + (display ? display : "") +
           "\": no X server answers there";
}

// Qt's own messages, as its default handler formats them, on the program's standard error.
// But one: Qt's base platform window says that it cannot pass a window's size limits on
// whenever they change on a platform that has no window manager to pass them to (offscreen;
// a window's limits change once its frame is known, after it is shown). It says nothing of
// the program, whose limits Qt's widgets keep themselves.
void tellQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text == QLatin1String("This plugin does not support propagateSizeHints()")) {
        return;
    }
    lines->tell(qFormatLogMessage(type, context, text).toStdString());
}

void startupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        lines->tell(failureLine(text));
        std::_Exit(1);
    }
    const char* category = context.category ? context.category : "";
    if (held != nullptr && std::strncmp(category, "qt.qpa", 6) == 0) {
        held->push_back({type, category, text});
        return;
    }
    tellQtMessage(type, context, text);
}

// While the program runs: Qt's report of a broken display connection (which it follows by
// ending the process) goes to the program's own handler first.
void runningMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (displayLost != nullptr && text.startsWith("The X11 connection broke")) {
        void (*const lost)() = displayLost;
        displayLost = nullptr;  // the handler's own messages pass on
        lost();
        return;
    }
    tellQtMessage(type, context, text);
}

bool namesPlatform(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            chosenPlatform = i + 1 < argc ? argv[i + 1] : "";
            return true;
        }
    }
    return false;
}

// Ends the process with one line when the program's own choice, xcb, has no display to
// try; Qt would only abort later.
void requireX11Display() {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
        return;
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland != nullptr && *wayland != '\0') {
        lines->tell(
            "quenvor: this Wayland session offers no X11 display (DISPLAY is not set); "
            "quenvor runs on X11 or XWayland, or natively with QT_QPA_PLATFORM=wayland");
    } else {
        lines->tell("quenvor: no display to open its window on (DISPLAY is not set)");
    }
    std::exit(1);
}

}  // namespace

DisplayApplication::DisplayApplication(int argc, char** argv, Diagnostics& diagnostics) {
    lines = &diagnostics;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') {
        chosenPlatform = platform;
    }
    const bool chosen = !chosenPlatform.empty() || namesPlatform(argc, argv);
    arguments_.push_back(argv[0]);
    if (!chosen) {
        requireX11Display();
        arguments_.push_back(platformOption);
        arguments_.push_back(xcbPlatform);
    }
    arguments_.insert(arguments_.end(), argv + 1, argv + argc);
    arguments_.push_back(nullptr);
    argumentCount_ = static_cast<int>(arguments_.size()) - 1;

    std::vector<HeldMessage> messages;
    held = &messages;
    passOn = qInstallMessageHandler(startupMessage);
    application_ = std::make_unique<QApplication>(argumentCount_, arguments_.data());
    qInstallMessageHandler(runningMessage);
    held = nullptr;
    for (const HeldMessage& m : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.c_str());
        tellQtMessage(m.type, context, m.text);
    }

    // The desktop entry of the windows, for the desktop's task list and notifications.
    QGuiApplication::setDesktopFileName(productDesktopId);
    // The program's name as a person reads it: Qt sends it as the panel item's Title and Id
    // (else the binary's lower-case name). Window titles are left alone: only a display name
    // would be added to them.
    QCoreApplication::setApplicationName(productName);
    std::setlocale(LC_NUMERIC, "C");
}

DisplayApplication::~DisplayApplication() {
    displayLost = nullptr;
    qInstallMessageHandler(passOn);
}

void DisplayApplication::onDisplayLost(void (*lost)()) {
    displayLost = lost;
}
