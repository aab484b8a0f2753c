/*
 * Call this straight after a failed save, before another file operation can replace the last error
 * text it shows.
 */
#include "storage/SaveFailureBox.h"

#include <cstdio>

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Ports.h"

void showSaveFailure(WindowHandle owner) {
    char text[1024];
    // A longer message is cut to 1023 characters.
    std::snprintf(text, sizeof text, "Unable to save configuration file because: %s",
                  ports.fileSystem->lastErrorText().c_str());
    ports.messageBoxes->show(owner, text, "Unable to save config", MessageButtons::Ok,
                             MessageIcon::None);
}
