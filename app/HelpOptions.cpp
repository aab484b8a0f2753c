/*
 * Looks for the first argument that is exactly --help or --version and returns its text, which
 * main prints before it sets up any display. An empty result lets start-up go on.
 */
#include "app/HelpOptions.h"

#include <cstring>

#include "resources/ProductIdentity.h"

namespace {

// The text must end with a newline, since main writes it with fputs, which adds none. It also
// describes the switches that parseCommandLine reads, so a change to their rule has to be made
// here too.
constexpr const char* usage =
    "Usage: quenvor [/R] [/M] [--in-panel]\n"
    "Battery-charge monitor: samples the charge of every battery at a chosen interval,\n"
    "estimates the discharge rate and the time left, and draws the charge chart.\n"
    "\n"
    "  /R         start a sampling run at once\n"
    "  /M         open the mini monitor at once (it needs a run: give /R too)\n"
    "  --in-panel start in the desktop panel's status area only: no window until the\n"
    "             panel icon is clicked (the main window shows where there is no panel)\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "A switch is decided by its second character in either case (/run is /R); every other\n"
    "argument but --in-panel is ignored.\n"
    "\n"
    "Files: settings in $XDG_CONFIG_HOME/quenvor/qvconfig.dat (~/.config), the log in\n"
    "$XDG_STATE_HOME/quenvor/quenvorlog.txt (~/.local/state), the panel icon's own\n"
    "preferences in $XDG_CONFIG_HOME/quenvor/quenvor.conf.\n"
    "\n"
    "Display: X11 (Qt's xcb platform) by default, on a Wayland desktop too (through\n"
    "XWayland), because there the mini monitor chooses its place and stays on top.\n"
    "QT_QPA_PLATFORM=wayland runs it natively on Wayland, where the compositor chooses the\n"
    "mini monitor's place and stacking (Wayland lets no program choose them) and moves it\n"
    "as it is dragged. QT_QPA_PLATFORM chooses any other Qt platform too.\n"
    "\n"
    "quenvor-status prints what a running monitor publishes.\n";

}  // namespace

std::string helpOrVersionText(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        // strcmp must not be given a null pointer, so a null entry is passed over.
        if (argv[i] == nullptr) {
            continue;
        }
        // The whole argument must match, case included: --Help is not taken here. With "--version
        // --help" the version is returned, because the first match ends the search.
        if (std::strcmp(argv[i], "--help") == 0) {
            return usage;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            return productVersionText("quenvor");
        }
    }
    return {};
}
