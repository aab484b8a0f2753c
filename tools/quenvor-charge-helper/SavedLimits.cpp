/*
 * Keeps the saved limits in a text file and the "full once" markers as files of their own. Loading
 * reads the whole file and passes it to parseSavedLimits, which splits it into lines and leaves
 * each one to parseLine; saving formats the full list and swaps the new file in by renaming.
 * escaped and unescaped must stay exact opposites, since a battery is found again by comparing its
 * ID with the one read back. Nothing is cached between calls: the files are the only state.
 */
#include "tools/quenvor-charge-helper/SavedLimits.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <optional>

// The file's format. UTF-8 text, one record a line, each line ended by '\n'. A line that
// starts with '#' is a comment. A saved limit is six fields separated by one tab:
//
//   limit <TAB> manufacturer <TAB> model_name <TAB> serial_number <TAB> start <TAB> end
//
// The three ID fields are the attributes' text trimmed of white space, with '\' written
// "\\", a tab "\t", a newline "\n", a carriage return "\r" and any other byte below 0x20
// (and 0x7f) "\xHH" (two lower-case hex digits). start and end are decimal percentages,
// 0 <= start < end <= 100; a battery with only an end threshold has start 0. Each ID is
// saved once; a later line of the same ID replaces an earlier one. Any other line (another
// version's record, a broken one) is skipped with a message and left out when the file is
// next written.

namespace {

constexpr const char* fileName = "charge-limits";
constexpr const char* markPrefix = "full-once-";

// The bytes are taken as unsigned, so those of UTF-8 text from 0x80 up are copied as they are
// instead of counting as negative and below 0x20. Byte 0x1b becomes "\x1b": the high half gives
// '1', the low half 'b'.
std::string escaped(const std::string& field) {
    std::string out;
    for (unsigned char c : field) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Accepts the lower-case digits that escaped writes; -1 stands for anything else, upper case
// included.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Undoes escaped. An unknown or cut-off escape gives nothing, so the whole line is skipped instead
// of yielding a wrong ID.
std::optional<std::string> unescaped(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        // A backslash at the very end has no character to go with it.
        if (++i == field.size()) {
            return std::nullopt;
        }
        switch (field[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 'x': {
                // Here i stands on the 'x', and both digits must lie inside the field. The low
                // digit is looked at only when the high one was valid, which also covers the
                // bounds check. "1b" gives 1 * 16 + 11 = 27.
                int high = i + 2 < field.size() ? hexDigit(field[i + 1]) : -1;
                int low = high >= 0 ? hexDigit(field[i + 2]) : -1;
                if (low < 0) {
                    return std::nullopt;
                }
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

// The whole field must be digits: "80" is taken, while "", "+80", "80 " and a number too large for
// 32 bits are not.
std::optional<std::uint32_t> number(std::string_view field) {
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<SavedLimit> parseLine(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    for (;;) {
        std::size_t tab = line.find('\t', at);
        // Empty fields are kept, so a battery without a manufacturer still gives six fields. Tabs
        // inside an ID were escaped, so each tab found here is a separator.
        fields.push_back(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
        if (tab == std::string_view::npos) {
            break;
        }
        at = tab + 1;
    }
    if (fields.size() != 6 || fields[0] != "limit") {
        return std::nullopt;
    }
    std::optional<std::string> manufacturer = unescaped(fields[1]);
    std::optional<std::string> model = unescaped(fields[2]);
    std::optional<std::string> serial = unescaped(fields[3]);
    std::optional<std::uint32_t> start = number(fields[4]);
    std::optional<std::uint32_t> end = number(fields[5]);
    // The range is checked here as well, so a limit from an edited file, such as 80/80 or 50/120,
    // never reaches a battery.
    if (!manufacturer || !model || !serial || !start || !end || *start >= *end || *end > 100) {
        return std::nullopt;
    }
    return SavedLimit{{*manufacturer, *model, *serial}, {*start, *end}};
}

std::string path(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

// A write may take only part of the text, so it goes on from where the last one ended; an
// interrupted one is tried again.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Creates the folder with exactly that mode, whatever the umask, when it is missing.
bool makeFolder(const std::string& folder, mode_t mode, std::string& error) {
    // mkdir takes the umask off the mode, hence the chmod after it. A folder that already exists
    // keeps the mode it has.
    if (mkdir(folder.c_str(), mode) == 0) {
        chmod(folder.c_str(), mode);
    } else if (errno != EEXIST) {
        error = "cannot create " + folder + ": " + strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

SavedLimitsText parseSavedLimits(std::string_view text) {
    SavedLimitsText parsed;
    std::size_t at = 0;
    // Comments and empty lines are counted too, so the number in a message matches what a text
    // editor shows.
    for (int number = 1; at < text.size(); ++number) {
        std::size_t newline = text.find('\n', at);
        std::string_view line =
            text.substr(at, newline == std::string_view::npos ? newline : newline - at);
        // Moved on before the line is judged, so each continue below goes to the next line. A last
        // line without '\n' is still read.
        at = newline == std::string_view::npos ? text.size() : newline + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::optional<SavedLimit> limit = parseLine(line);
        if (!limit) {
            parsed.skipped.push_back("line " + std::to_string(number) +
                                     " is not a saved limit; it is skipped");
            continue;
        }
        bool replaced = false;
        // The later record takes the earlier one's place in the list, which keeps IDs unique;
        // loading, changing and saving rely on that order being stable.
        for (SavedLimit& earlier : parsed.limits) {
            if (earlier.id == limit->id) {
                earlier = *limit;
                replaced = true;
            }
        }
        if (!replaced) {
            parsed.limits.push_back(*limit);
        }
    }
    return parsed;
}

// The heading starts with '#', so parseSavedLimits passes over it without a message.
std::string formatSavedLimits(const std::vector<SavedLimit>& limits) {
    std::string text = "# The charge limits saved by quenvor-charge-helper, by battery ID.\n";
    for (const SavedLimit& saved : limits) {
        text += "limit\t" + escaped(saved.id.manufacturer) + "\t" + escaped(saved.id.model) + "\t" +
                escaped(saved.id.serial) + "\t" + std::to_string(saved.limit.start) + "\t" +
                std::to_string(saved.limit.end) + "\n";
    }
    return text;
}

bool loadSavedLimits(const std::string& folder, std::vector<SavedLimit>& limits,
                     std::string& error) {
    // Emptied first, so a caller that goes on after a failure sees no limits rather than old ones.
    limits.clear();
    std::string file = path(folder, fileName);
    OwnedFd fd(open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        // Nothing has been saved yet, which is an empty list and not an error.
        if (errno == ENOENT) {
            return true;
        }
        error = "cannot read " + file + ": " + strerror(errno);
        return false;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t got = read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = "cannot read " + file + ": " + strerror(errno);
            return false;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    SavedLimitsText parsed = parseSavedLimits(text);
    for (const std::string& message : parsed.skipped) {
        fprintf(stderr, "quenvor-charge-helper: %s: %s\n", file.c_str(), message.c_str());
    }
    limits = std::move(parsed.limits);
    return true;
}

bool saveSavedLimits(const std::string& folder, const std::vector<SavedLimit>& limits,
                     std::string& error) {
    if (!makeFolder(folder, 0755, error)) {
        return false;
    }
    std::string file = path(folder, fileName);
    // In the same folder as the real file, because rename cannot cross file systems. What an
    // interrupted save left behind is truncated and used again.
    std::string temporary = file + ".new";
    std::string text = formatSavedLimits(limits);
    OwnedFd fd(
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    // Each step runs only when the one before it succeeded. The fsync comes before the rename, or
    // a crash could leave the new name on a file whose contents never reached the disk.
    bool written = fd.get() >= 0 && fchmod(fd.get(), 0644) == 0 && writeAll(fd.get(), text) &&
                   fsync(fd.get()) == 0;
    // Kept now, because closing the file on the next line may change errno.
    int cause = errno;
    fd = OwnedFd();
    if (!written || rename(temporary.c_str(), file.c_str()) != 0) {
        // When the writing went well it was the rename that failed, and errno is its own.
        cause = written ? errno : cause;
        unlink(temporary.c_str());
        error = "cannot write " + file + ": " + strerror(cause);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    OwnedFd folderFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failure here is not reported: the new file is already in place for every reader.
    if (folderFd.get() >= 0) {
        fsync(folderFd.get());
    }
    return true;
}

bool markFullOnce(const std::string& runtimeFolder, const std::string& battery,
                  std::string& error) {
    if (!makeFolder(runtimeFolder, 0755, error)) {
        return false;
    }
    std::string mark = path(runtimeFolder, markPrefix + battery);
    // Without O_EXCL a second request for the same battery finds the marker there and succeeds
    // too. The name becomes part of a path, so it must have been checked before; chargeFullOnce
    // does that through openSettable.
    OwnedFd fd(open(mark.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        error = "cannot create " + mark + ": " + strerror(errno);
        return false;
    }
    return true;
}

bool hasFullOnceMark(const std::string& runtimeFolder, const std::string& battery) {
    struct stat status;
    // What counts is that the name exists, whatever it is. When it cannot be looked up, the
    // battery counts as unmarked.
    return lstat(path(runtimeFolder, markPrefix + battery).c_str(), &status) == 0;
}

void clearFullOnceMark(const std::string& runtimeFolder, const std::string& battery) {
    // The result is ignored, as most batteries have no marker to remove.
    unlink(path(runtimeFolder, markPrefix + battery).c_str());
}

void clearFullOnceMarks(const std::string& runtimeFolder) {
    DIR* folder = opendir(runtimeFolder.c_str());
    if (folder == nullptr) {
        return;
    }
    std::string prefix = markPrefix;
    while (const dirent* entry = readdir(folder)) {
        // Finding the prefix at position 0 means the name starts with it; other files in the
        // folder are left alone.
        if (std::string(entry->d_name).rfind(prefix, 0) == 0) {
            unlinkat(dirfd(folder), entry->d_name, 0);
        }
    }
    closedir(folder);
}
