// Where the session bus is connected ahead: only where the environment names it, so that no
// bus is started through a child process beside the window thread's work.

#include "platform/qt/SessionBusConnecting.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "support/ScopedEnvironment.h"

namespace {

// Each case sets the two variables and asks whether a bus address is known. Three runtime folders
// serve the cases: one with a socket named bus, one with a plain file of that name and one with
// nothing in it.
TEST(SessionBusConnecting, ConnectsAheadOnlyWhereTheBusIsNamed) {
    QTemporaryDir withSocket, withFile, empty;
    ASSERT_TRUE(withSocket.isValid() && withFile.isValid() && empty.isValid());
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = withSocket.path().toStdString() + "/bus";
    // Strictly less, because the copy below takes the terminating zero as well: a path of 107
    // characters is the longest for Linux's 108 bytes.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // bind alone creates the socket's file. Nothing listens on it, so a true result cannot come
    // from a successful connection.
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::ofstream(withFile.path().toStdString() + "/bus") << "not a socket";
    const std::string socketFolder = withSocket.path().toStdString();
    const std::string fileFolder = withFile.path().toStdString();
    const std::string emptyFolder = empty.path().toStdString();

    // A null pointer stands for an unset variable and "" for one that is set but empty. The
    // expected answers treat both alike, and a given address counts even where its path does not
    // exist.
    const struct {
        const char* what;
        const char* address;
        const char* runtime;
        bool known;
    } cases[] = {
        {"an address", "unix:path=/run/user/1000/bus", nullptr, true},
        {"an address beside a runtime folder without a bus", "unix:path=/x", emptyFolder.c_str(),
         true},
        {"the runtime folder's bus socket", nullptr, socketFolder.c_str(), true},
        {"an empty address, the runtime folder's socket", "", socketFolder.c_str(), true},
        {"a runtime folder whose bus is a file", nullptr, fileFolder.c_str(), false},
        {"a runtime folder without a bus", nullptr, emptyFolder.c_str(), false},
        {"an empty address, no runtime folder", "", nullptr, false},
        {"neither", nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto named = [](const char* value) {
            return value == nullptr ? std::nullopt : std::optional<std::string>(value);
        };
        // Lives for one pass of the loop, so no case sees the variables of the one before.
        const ScopedEnvironment environment{{"DBUS_SESSION_BUS_ADDRESS", named(c.address)},
                                            {"XDG_RUNTIME_DIR", named(c.runtime)}};
        EXPECT_EQ(SessionBusConnecting::addressKnown(), c.known);
    }
    ::close(listening);
}

}  // namespace
