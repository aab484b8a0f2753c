#pragma once

#include <string>

#include "platform/WindowHandle.h"

// The desktop's dialog for choosing a file to open.
class FileChooser {
  public:
    virtual ~FileChooser() = default;

    // Lets the user choose an existing file in a modal dialog over owner, titled title,
    // listing the files that match pattern (e.g. "*.wav") under the filter's name
    // filterName; a name typed without an extension gets defaultExtension. The dialog
    // opens in the folder of current, the file the choice is to replace (may be empty or
    // name no file), else in the user's home. True with the file's full path in path when
    // the user chose one; false, path untouched, when the user cancelled or the dialog
    // failed (UTF-8 texts).
    virtual bool chooseExistingFile(WindowHandle owner, const char* title, const char* filterName,
                                    const char* pattern, const char* defaultExtension,
                                    const std::string& current, std::string& path) = 0;
};
