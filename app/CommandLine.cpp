/*
 * Sets two global flags from the slash switches, which runQuenvor reads after its set-up and then
 * clears. Flags are only ever set here, so repeated switches do no harm.
 */
#include "app/CommandLine.h"

bool runSwitchGiven = false;
bool miniSwitchGiven = false;

void parseCommandLine(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument == nullptr || argument[0] != '/') {
            continue;
        }
        switch (argument[1]) {
            case 'R':
            case 'r':
                runSwitchGiven = true;
                break;
            case 'M':
            case 'm':
                miniSwitchGiven = true;
                break;
            default:
                break;
        }
    }
}
