#pragma once

#include <QString>

#include "platform/ShellOpen.h"

// Opens documents with the desktop's opener (xdg-open), the file as its one argument and
// no shell in between. Its exit is awaited in the message loop, so the window never
// freezes; a failure to start it or a failure exit counts as failure.
class QtShellOpen : public ShellOpen {
  public:
    explicit QtShellOpen(QString program = "xdg-open") : program_(std::move(program)) {}

    void open(const std::string& path, std::function<void(bool)> finished) override;

  private:
    QString program_;
};
