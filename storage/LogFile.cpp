#include "storage/LogFile.h"

// The log file arrives later; until then nothing is written.
int writeLog(WindowHandle, int) {
    return 0;
}
