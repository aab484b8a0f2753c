/*
 * Fills and runs the modal about box. openAboutDialog hands the template and the procedure to the
 * window system, which sends the procedure its messages: creation places the box and sets its two
 * texts, and a closing command ends it.
 */
#include "dialogs/AboutBox.h"

#include <cstdio>

#include "dialogs/DialogPlacement.h"
#include "dialogs/Dialogs.h"
#include "monitor/MonitorState.h"
#include "platform/Ports.h"
#include "resources/AboutBoxIds.h"
#include "resources/AboutBoxTemplate.h"

using namespace AboutBoxIds;

bool aboutDialogProc(WindowHandle dialog, const WindowMessage& message) {
    switch (message.kind) {
        case MessageKind::Create: {
            centreOnMainWindow(dialog, mainWindow);
            ports.windowSystem->setControlText(dialog, ID_NOTICE, noticeLine);
            // The finished text has 24 characters, so it fits with room to spare; snprintf would
            // cut a longer one.
            char product[64];
            std::snprintf(product, sizeof product, "%s %s Build: %s", "Quenvor", "V1.3", "1003");
            ports.windowSystem->setControlText(dialog, ID_PRODUCT, product);
            return true;
        }
        case MessageKind::Command:
            if (message.id == ID_OK || message.id == ID_CANCEL) {
                ports.windowSystem->endDialog(dialog, 0);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void openAboutDialog(WindowHandle owner) {
    ports.windowSystem->runDialog(aboutBoxTemplate, aboutDialogProc, owner);
}
