#pragma once

#include <functional>
#include <string>

// What a body run in private mounts said: skipped (with the reason in text) when this
// machine gives no private mount namespace; otherwise text is what the body returned, empty
// when all went well.
struct PrivateMountsResult {
    bool skipped;
    std::string text;
};

// Runs body in a child process with a mount namespace of its own (and, without root, a user
// namespace in which it is root), so that it may mount a tmpfs, bind files and make mounts
// read-only without touching the machine. The body returns what went wrong, or "".
PrivateMountsResult inPrivateMounts(const std::function<std::string()>& body);

// For bodies: mounts a fresh tmpfs on folder (options as mount(8) takes them, "size=8k" for
// a tiny one that fills at once); remounts a mount read-only, the whole file
// system (superblock) or only that mount point; binds a path over itself. Each returns what
// failed, or "".
std::string mountTmpfs(const std::string& folder, const std::string& options = "mode=0755");

// Fills the file system that folder lies on with a file of that name until it has no room
// left; what failed otherwise, or "".
std::string fillUp(const std::string& file);
std::string remountReadOnly(const std::string& folder, bool wholeFileSystem);
std::string bindOverItself(const std::string& path);
