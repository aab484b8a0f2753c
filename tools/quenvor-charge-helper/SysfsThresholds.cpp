/*
 * Reads and writes the battery attributes under the power supply folder. PowerSupplyRoot holds
 * that folder open and gives out a BatteryEntry, whose own open folder every later read and write
 * goes through, so they stay with one device even if its name is reused. writeThresholds relies on
 * the thresholds read beforehand to order its two writes and to undo a half-done change. Absent
 * attributes are ordinary here: they mean a feature the battery lacks, and each function settles
 * what that leads to.
 */
#include "tools/quenvor-charge-helper/SysfsThresholds.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

namespace {

constexpr const char* startAttribute = "charge_control_start_threshold";
constexpr const char* endAttribute = "charge_control_end_threshold";

// Attribute text ends in a newline, so "80\n" becomes "80". Text of nothing but white space comes
// back empty.
std::string trimmed(const std::string& text) {
    const char* space = " \t\n\r";
    std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The attribute's text (at most 4 KiB, as sysfs gives), or nothing with errno set.
std::optional<std::string> readAttribute(int folder, const char* attribute) {
    OwnedFd file(openat(folder, attribute, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t got = read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        // The size check ends the loop for a file that goes on longer than an attribute can.
        if (got == 0 || text.size() > sizeof buffer) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// Writes the whole value in one write, as sysfs takes it; the errno, 0 when done.
int writeAttribute(int folder, const char* attribute, const std::string& value) {
    OwnedFd file(openat(folder, attribute, O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) {
        return errno;
    }
    ssize_t written;
    do {
        written = write(file.get(), value.data(), value.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0) {
        return errno;
    }
    // A short write is an error and is not continued: sysfs would take the rest as a new value of
    // its own.
    return static_cast<std::size_t>(written) == value.size() ? 0 : EIO;
}

bool exists(int folder, const char* attribute) {
    struct stat status;
    // Attributes are regular files; a link or a folder of that name does not count.
    return fstatat(folder, attribute, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

std::optional<std::uint32_t> readPercent(int folder, const char* attribute) {
    std::optional<std::string> text = readAttribute(folder, attribute);
    if (!text) {
        return std::nullopt;
    }
    std::string value = trimmed(*text);
    std::uint32_t percent = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), percent);
    // "80\n" gives 80, while "", "-1", "80 %" and "101" give nothing, so callers can count on 0 to
    // 100.
    if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
        percent > 100) {
        return std::nullopt;
    }
    return percent;
}

std::string limitText(const Thresholds& limit, bool hasStart) {
    return hasStart ? std::to_string(limit.start) + "-" + std::to_string(limit.end) + " %"
                    : std::to_string(limit.end) + " %";
}

// Writes wanted in the safe order from inEffect; the errno of the first refused write, 0
// when both went through.
int writeInOrder(const BatteryEntry& battery, Thresholds inEffect, Thresholds wanted) {
    int folder = battery.folder.get();
    std::string start = std::to_string(wanted.start);
    std::string end = std::to_string(wanted.end);
    if (!battery.hasStart) {
        return writeAttribute(folder, endAttribute, end);
    }
    // The start must stay below the end between the two writes as well, or the firmware may refuse
    // the first. From 40-60 to 75-80, 75 is not below 60, so the end goes first: 40-80, then
    // 75-80. From 75-80 to 40-60 the start goes first: 40-80, then 40-60.
    bool endFirst = wanted.start >= inEffect.end;
    int error =
        writeAttribute(folder, endFirst ? endAttribute : startAttribute, endFirst ? end : start);
    // The second write is left out when the first was refused, and the caller gets the first
    // error.
    if (error == 0) {
        error = writeAttribute(folder, endFirst ? startAttribute : endAttribute,
                               endFirst ? start : end);
    }
    return error;
}

}  // namespace

// Closes the descriptor held so far and leaves other empty, so each one is closed once. Assigning
// an empty OwnedFd is how saveSavedLimits closes its file early.
OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

OwnedFd::~OwnedFd() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

PowerSupplyRoot::PowerSupplyRoot(const std::string& path)
    : folder_(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // Kept at once, since later calls overwrite errno; applySavedLimits reports it long after the
    // open.
    openError_ = folder_.get() < 0 ? errno : 0;
}

std::vector<std::string> PowerSupplyRoot::batteryNames() const {
    std::vector<std::string> names;
    // closedir closes the descriptor it was given, so the listing gets a duplicate and folder_
    // stays open for openBattery.
    int listing = folder_.get() < 0 ? -1 : dup(folder_.get());
    if (listing < 0) {
        return names;
    }
    DIR* folder = fdopendir(listing);
    if (folder == nullptr) {
        close(listing);
        return names;
    }
    // A duplicate shares its read position with folder_, so without this a second listing would
    // start at the end and find nothing.
    rewinddir(folder);
    while (const dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        // A value here is a refusal: the name is not one a battery may have.
        if (checkBatteryName(name)) {
            continue;
        }
        // Opened just to see whether it is a battery with a limit; the entry is closed again at
        // once. Callers open it anew and must expect it to have gone by then.
        if (std::holds_alternative<BatteryEntry>(openBattery(name))) {
            names.push_back(name);
        }
    }
    closedir(folder);
    // readdir gives no particular order; sorting makes the list the same from call to call.
    std::sort(names.begin(), names.end());
    return names;
}

// The name goes straight to openat, where a slash or ".." would lead out of the folder, so callers
// pass one that checkBatteryName accepted or that batteryNames returned. With the root folder not
// open, openat fails and the battery counts as absent.
std::variant<BatteryEntry, Refusal> PowerSupplyRoot::openBattery(const std::string& name) const {
    Refusal absent{HelperError::noSuchBattery, name + " is not a battery of this computer."};
    // The class's entries are links to the devices' folders: the link is followed, the
    // attributes inside never are.
    BatteryEntry battery{
        name, OwnedFd(openat(folder_.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
        false};
    if (battery.folder.get() < 0) {
        return absent;
    }
    std::optional<std::string> type = readAttribute(battery.folder.get(), "type");
    if (!type || trimmed(*type) != "Battery") {
        return absent;
    }
    // A peripheral's battery (a mouse's, scope Device) is never touched.
    std::optional<std::string> scope = readAttribute(battery.folder.get(), "scope");
    // A battery without a scope attribute is kept; only one that says Device is turned away.
    if (scope && trimmed(*scope) == "Device") {
        return absent;
    }
    if (!exists(battery.folder.get(), endAttribute)) {
        return Refusal{HelperError::notSettable, name + " has no charge limit to set."};
    }
    // The end threshold is required, the start one optional. This flag decides for the entry's
    // whole life whether the start is read and written.
    battery.hasStart = exists(battery.folder.get(), startAttribute);
    return battery;
}

// Either both thresholds a battery has are read or none is returned, so a caller never works with
// half a limit.
std::optional<Thresholds> readThresholds(const BatteryEntry& battery) {
    Thresholds limit;
    std::optional<std::uint32_t> end = readPercent(battery.folder.get(), endAttribute);
    if (!end) {
        return std::nullopt;
    }
    limit.end = *end;
    if (battery.hasStart) {
        std::optional<std::uint32_t> start = readPercent(battery.folder.get(), startAttribute);
        if (!start) {
            return std::nullopt;
        }
        limit.start = *start;
    }
    return limit;
}

std::optional<Refusal> writeThresholds(const BatteryEntry& battery, Thresholds inEffect,
                                       Thresholds wanted) {
    // The first error is kept for the message, whatever happens while the old limit is put back.
    int error = writeInOrder(battery, inEffect, wanted);
    if (error == 0) {
        return std::nullopt;
    }
    // Put back what was in effect where a first write went through (once: a firmware that
    // refuses this too keeps what it has).
    if (std::optional<Thresholds> now = readThresholds(battery); now && !(*now == inEffect)) {
        // Ordered from what is there now, not from the old limit. If 40-60 to 75-80 stopped after
        // the end was written, the battery is at 40-80, and going back writes the start 40 and
        // then the end 60.
        writeInOrder(battery, *now, inEffect);
    }
    return Refusal{HelperError::writeFailed, battery.name + " did not take the limit " +
                                                 limitText(wanted, battery.hasStart) + " (" +
                                                 strerror(error) + ")."};
}

// The kernel lists the choices in one line with the current one in brackets: "[auto]
// inhibit-charge" gives "auto". Empty means that the attribute is missing or marks none, which
// callers cannot tell apart.
std::string currentChoice(const BatteryEntry& battery, const char* attribute) {
    std::optional<std::string> text = readAttribute(battery.folder.get(), attribute);
    if (!text) {
        return {};
    }
    std::size_t open = text->find('[');
    std::size_t close = text->find(']', open);
    if (open == std::string::npos || close == std::string::npos) {
        return {};
    }
    return text->substr(open + 1, close - open - 1);
}

// No refusal means either that the value was selected or that there was nothing to do: the
// attribute is missing, does not offer the value or has it already. So callers need not ask first
// what a battery supports.
std::optional<Refusal> selectChoice(const BatteryEntry& battery, const char* attribute,
                                    const std::string& value) {
    std::optional<std::string> text = readAttribute(battery.folder.get(), attribute);
    if (!text) {
        return std::nullopt;
    }
    bool offered = false;
    bool current = false;
    std::size_t at = 0;
    std::string words = trimmed(*text);
    while (at < words.size()) {
        std::size_t next = words.find(' ', at);
        std::string word = words.substr(at, next == std::string::npos ? next : next - at);
        at = next == std::string::npos ? words.size() : next + 1;
        // Whole words are compared, with and without brackets. For Custom, "Fast [Standard]
        // Custom" is offered but not current, so it is written; "Standard [Custom]" is current and
        // left alone.
        offered = offered || word == value || word == "[" + value + "]";
        current = current || word == "[" + value + "]";
    }
    if (!offered || current) {
        return std::nullopt;
    }
    if (int error = writeAttribute(battery.folder.get(), attribute, value); error != 0) {
        return Refusal{HelperError::writeFailed, battery.name + " did not take " + attribute + " " +
                                                     value + " (" + strerror(error) + ")."};
    }
    return std::nullopt;
}

// The result is compared for equality with saved IDs, so it must come out the same at every read;
// trimming and the empty text for a missing attribute are part of that.
BatteryId readBatteryId(const BatteryEntry& battery) {
    auto field = [&](const char* attribute) {
        std::optional<std::string> text = readAttribute(battery.folder.get(), attribute);
        return text ? trimmed(*text) : std::string();
    };
    BatteryId id{field("manufacturer"), field("model_name"), field("serial_number")};
    // A battery whose driver gives no ID at all is known by its supply name instead.
    if (id == BatteryId{}) {
        // For a battery named BAT0 this gives "supply:BAT0". Its saved limit then follows the name
        // and not the pack.
        id.serial = "supply:" + battery.name;
    }
    return id;
}
