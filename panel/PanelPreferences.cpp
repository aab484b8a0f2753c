#include "panel/PanelPreferences.h"

#include <charconv>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "storage/OwnFiles.h"

PanelPreferences panelPreferences;

namespace {

constexpr std::size_t preferencesReadBytes = 64 * 1024;

struct Key {
    const char* name;
    bool PanelPreferences::*member;
};

constexpr Key keys[] = {
    {"start-at-login", &PanelPreferences::startAtLogin},
    {"keep-running-when-closed", &PanelPreferences::keepRunningWhenClosed},
    {"blink-icon", &PanelPreferences::blinkIcon},
    {"show-percentage", &PanelPreferences::showPercentage},
};

// The carriage return counts as blank, so "true" still matches in a file with CRLF line ends.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The key of a "key=value" line and its value; no key for comments and other lines.
bool splitLine(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view content = trimmed(line);
    if (content.empty() || content.front() == '#') {
        return false;
    }
    // Splits at the first equals sign: "a = b=c" gives the key "a" and the value "b=c".
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    key = trimmed(content.substr(0, equals));
    value = trimmed(content.substr(equals + 1));
    return !key.empty();
}

constexpr std::string_view chargeLimitPrefix = "charge-limit-";

// A battery's limit from "START-END"; false for anything else.
bool parseChargeLimit(std::string_view text, ChargeLimit& limit) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        return false;
    }
    const auto number = [](std::string_view digits, std::uint32_t& out) {
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), out);
        return error == std::errc() && end == digits.data() + digits.size() && out <= 100;
    };
    ChargeLimit parsed;
    if (!number(text.substr(0, dash), parsed.start) || !number(text.substr(dash + 1), parsed.end) ||
        parsed.start >= parsed.end) {
        return false;
    }
    limit = parsed;
    return true;
}

bool chargeLimitKey(std::string_view name) {
    return name.size() > chargeLimitPrefix.size() && name.starts_with(chargeLimitPrefix);
}

const Key* knownKey(std::string_view name) {
    for (const Key& key : keys) {
        if (name == key.name) {
            return &key;
        }
    }
    return nullptr;
}

// Calls visit for each line without its newline. A final newline adds no empty line, so "a\nb\n"
// gives two lines, while empty lines in between are passed on. The views point into text and must
// not outlive it.
template <typename Visit>
void forEachLine(const std::string& text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        visit(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

std::string panelPreferencesPath() {
    std::string settings = settingsFilePath();
    if (settings.empty()) {
        return settings;
    }
    // Keeps the folder with its separator and swaps the file name. Without a separator, rfind
    // gives npos, npos + 1 wraps to 0, and the bare name remains.
    const std::size_t slash = settings.rfind(ports.fileSystem->pathSeparator());
    return settings.substr(0, slash + 1) + "quenvor.conf";
}

void readPanelPreferences(const std::string& text, PanelPreferences& preferences) {
    forEachLine(text, [&preferences](std::string_view line) {
        std::string_view key;
        std::string_view value;
        if (!splitLine(line, key, value)) {
            return;
        }
        if (chargeLimitKey(key)) {
            ChargeLimit limit;
            if (parseChargeLimit(value, limit)) {
                preferences.chargeLimits[std::string(key.substr(chargeLimitPrefix.size()))] = limit;
            }
        } else if (const Key* known = knownKey(key)) {
            if (value == "true") {
                preferences.*known->member = true;
            } else if (value == "false") {
                preferences.*known->member = false;
            }
        }
    });
}

std::string panelPreferencesText(const PanelPreferences& preferences, const std::string& earlier) {
    std::string text;
    forEachLine(earlier, [&text](std::string_view line) {
        std::string_view key;
        std::string_view value;
        if (!splitLine(line, key, value) || (knownKey(key) == nullptr && !chargeLimitKey(key))) {
            text.append(line);
            text.push_back('\n');
        }
    });
    for (const Key& key : keys) {
        text += key.name;
        text += preferences.*key.member ? "=true\n" : "=false\n";
    }
    for (const auto& [battery, limit] : preferences.chargeLimits) {
        text += std::string(chargeLimitPrefix) + battery + '=' + std::to_string(limit.start) + '-' +
                std::to_string(limit.end) + '\n';
    }
    return text;
}

// On false, panelPreferences is untouched, so the defaults stay in force.
bool loadPanelPreferences() {
    const std::string path = panelPreferencesPath();
    std::string text;
    if (path.empty() || !ports.fileSystem->readFile(path, text, preferencesReadBytes)) {
        return false;
    }
    readPanelPreferences(text, panelPreferences);
    return true;
}

bool savePanelPreferences() {
    const std::string path = panelPreferencesPath();
    if (path.empty()) {
        return false;
    }
    std::string earlier;
    ports.fileSystem->readFile(path, earlier, preferencesReadBytes);  // none: nothing to keep
    return ports.fileSystem->replaceFile(path, panelPreferencesText(panelPreferences, earlier),
                                         FileSystem::Durability::Flushed);
}
