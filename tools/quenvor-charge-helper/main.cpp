// quenvor-charge-helper: the one part of Quenvor that runs as root. Without arguments it
// serves the charge limits on the system bus (started there on demand); with --apply it
// writes the saved limits to the batteries present (at boot, when a battery is added,
// after resume and, with --charger-unplugged, when the charger goes offline).

#include <stdio.h>

#include <string>
#include <string_view>

#include "tools/quenvor-charge-helper/BusService.h"
#include "tools/quenvor-charge-helper/ChargeActions.h"

namespace {

constexpr const char* usage =
    "usage: quenvor-charge-helper [--apply [--charger-unplugged]]\n"
    "                             [--power-supply-root DIR --state-folder DIR]\n"
    "\n"
    "Without --apply, serves com.vantorel.Quenvor.ChargeLimit1 on the system bus, which\n"
    "starts it on demand; it ends by itself when idle.\n"
    "  --apply               write the saved charge limits to every battery present, except\n"
    "                        those charging to full once\n"
    "  --charger-unplugged   with --apply: the charger went offline, so a charge to full\n"
    "                        once has ended\n"
    "  --power-supply-root DIR --state-folder DIR\n"
    "                        for tests: the power_supply class folder and the folder of the\n"
    "                        saved limits (default /sys/class/power_supply and\n"
    "                        /var/lib/quenvor); the markers then live in DIR/run\n";

}  // namespace

int main(int argc, char** argv) {
    HelperPaths paths;
    bool apply = false;
    bool chargerUnplugged = false;
    bool ownRoot = false;
    bool ownState = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help") {
            fputs(usage, stdout);
            return 0;
        }
        if (argument == "--apply") {
            apply = true;
        } else if (argument == "--charger-unplugged") {
            chargerUnplugged = true;
        } else if (argument == "--power-supply-root" && i + 1 < argc) {
            paths.powerSupplyRoot = argv[++i];
            ownRoot = true;
        } else if (argument == "--state-folder" && i + 1 < argc) {
            paths.stateFolder = argv[++i];
            paths.runtimeFolder = paths.stateFolder + "/run";
            ownState = true;
        } else {
            fprintf(stderr, "quenvor-charge-helper: unknown argument %s\n%s", argv[i], usage);
            return 64;
        }
    }
    if (ownRoot != ownState || (chargerUnplugged && !apply)) {
        fputs(usage, stderr);
        return 64;
    }
    return apply ? applySavedLimits(paths, chargerUnplugged) : runBusService(paths);
}
