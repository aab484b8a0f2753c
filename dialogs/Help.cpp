#include "dialogs/Help.h"

#include "platform/HelpViewer.h"
#include "platform/MessageBox.h"
#include "platform/Ports.h"
#include "storage/OwnFiles.h"

void showHelp(WindowHandle owner, int context) {
    // Found from the executable's folder, whatever the current folder is.
    const std::string path = helpFilePath();
    if (!ports.helpViewer->showTopic(owner, path, context)) {
        ports.messageBoxes->show(owner, "Could not open the Quenvor help file", "Error",
                                 MessageButtons::Ok, MessageIcon::None);
    }
}
