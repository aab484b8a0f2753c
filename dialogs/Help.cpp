#include "dialogs/Help.h"

#include "platform/HelpViewer.h"
#include "platform/MessageBox.h"
#include "platform/Ports.h"
#include "storage/OwnFiles.h"

void showHelp(WindowHandle owner, int context) {
    // Always the help file beside the executable, whatever the current folder is.
    const std::string path = pathBesideExecutable("Quenvor.hlp");
    if (!ports.helpViewer->showTopic(owner, path, context)) {
        ports.messageBoxes->show(owner, "Could not open the Quenvor help file", "Error",
                                 MessageButtons::Ok, MessageIcon::None);
    }
}
