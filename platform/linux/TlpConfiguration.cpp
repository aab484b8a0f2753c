/*
 * Decides whether TLP's configuration sets a battery charge threshold. The drop-in files are read
 * in name order and the main file after them, into one list of texts; each text is then parsed
 * line by line into a single map of threshold keys. A later assignment replaces an earlier one, so
 * the order of the list matters, and the answer is true when some key ends up with a non-empty
 * value.
 */
#include "platform/linux/TlpConfiguration.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "platform/linux/AttributeFile.h"
#include "platform/linux/FolderListing.h"

namespace {

constexpr std::size_t configurationReadBytes = 1024 * 1024;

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

// A value as TLP takes it: quotes around it dropped; unquoted, a blank ends it (what
// follows is a comment).
std::string_view valueOf(std::string_view raw) {
    if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'')) {
        // The search starts past the opening quote: "80" # note gives 80. Without a closing quote
        // the rest of the line is the value.
        const std::size_t close = raw.find(raw.front(), 1);
        return close == std::string_view::npos ? raw.substr(1) : raw.substr(1, close - 1);
    }
    const std::size_t blank = raw.find_first_of(" \t#");
    return trimmed(raw.substr(0, blank));
}

bool thresholdKey(std::string_view key) {
    return key.starts_with("START_CHARGE_THRESH_") || key.starts_with("STOP_CHARGE_THRESH_");
}

void readSettings(std::string_view text, std::map<std::string, std::string, std::less<>>& keys) {
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, equals));
        if (thresholdKey(key)) {
            // Empty values are stored too: STOP_CHARGE_THRESH_BAT0="" in a later text cancels an
            // 80 from an earlier one.
            keys[std::string(key)] = std::string(valueOf(trimmed(line.substr(equals + 1))));
        }
    }
}

}  // namespace

bool tlpTextsSetChargeThresholds(const std::vector<std::string>& texts) {
    std::map<std::string, std::string, std::less<>> keys;
    for (const std::string& text : texts) {
        readSettings(text, keys);
    }
    return std::any_of(keys.begin(), keys.end(),
                       [](const auto& key) { return !key.second.empty(); });
}

bool tlpSetsChargeThresholds(const std::string& mainFile, const std::string& dropInFolder) {
    std::vector<std::string> texts;
    std::vector<FolderEntry> entries;
    if (listFolder(dropInFolder, entries)) {
        std::vector<std::string> names;
        for (const FolderEntry& entry : entries) {
            // The size test leaves out a file named just .conf.
            if (entry.name.size() > 5 && entry.name.ends_with(".conf")) {
                names.push_back(entry.name);
            }
        }
        // Names compare byte by byte, so 10-a.conf is read before 9-b.conf and the latter wins.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            std::string text;
            bool complete = false;
            std::string path = dropInFolder;
            path += '/';
            path += name;
            if (readFileStart(path.c_str(), configurationReadBytes, text, complete)) {
                texts.push_back(std::move(text));
            }
        }
    }
    std::string text;
    bool complete = false;
    if (readFileStart(mainFile.c_str(), configurationReadBytes, text, complete)) {
        // Added last, so its values override the drop-ins' for the same key. With no file readable
        // the list stays empty and the answer is false.
        texts.push_back(std::move(text));
    }
    return tlpTextsSetChargeThresholds(texts);
}
