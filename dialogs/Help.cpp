#include "dialogs/Help.h"

#include "platform/HelpViewer.h"
#include "platform/MessageBox.h"
#include "platform/Ports.h"
#include "storage/OwnFiles.h"

void showHelp(WindowHandle owner, int context) {
    // Always the executable's own help file, whatever the current folder is: beside it (a
    // build folder), else where an installed program's data lies.
    if (!ports.helpViewer->showTopic(owner, pathBesideExecutable("Quenvor.hlp"), context) &&
        !ports.helpViewer->showTopic(owner, pathInstalledBesideExecutable("Quenvor.hlp"),
                                     context)) {
        ports.messageBoxes->show(owner, "Could not open the Quenvor help file", "Error",
                                 MessageButtons::Ok, MessageIcon::None);
    }
}
