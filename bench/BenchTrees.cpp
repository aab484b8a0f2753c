/*
 * Writes power supply trees of several sizes into a scratch folder, and reads a tree back with as
 * few system calls as one full reading takes. BenchTrees builds each tree from uevent texts made
 * here and lists it in trees; its destructor deletes the scratch folder, so the listed roots are
 * good only while it lives. SinglePass finds the supplies once in its constructor, and each run
 * then reads that fixed list.
 */
#include "BenchTrees.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string battery(const std::string& name, int energyNow) {
    return "DEVTYPE=power_supply\nPOWER_SUPPLY_NAME=" + name +
           "\nPOWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_STATUS=Discharging\n"
           "POWER_SUPPLY_PRESENT=1\nPOWER_SUPPLY_TECHNOLOGY=Li-ion\nPOWER_SUPPLY_CYCLE_COUNT=42\n"
           "POWER_SUPPLY_VOLTAGE_MIN_DESIGN=11100000\nPOWER_SUPPLY_VOLTAGE_NOW=11500000\n"
           "POWER_SUPPLY_POWER_NOW=10000000\nPOWER_SUPPLY_ENERGY_FULL_DESIGN=57000000\n"
           "POWER_SUPPLY_ENERGY_FULL=50000000\nPOWER_SUPPLY_ENERGY_NOW=" +
           std::to_string(energyNow) +
           "\nPOWER_SUPPLY_CAPACITY=50\nPOWER_SUPPLY_CAPACITY_LEVEL=Normal\n"
           "POWER_SUPPLY_MODEL_NAME=5B10W13930\nPOWER_SUPPLY_MANUFACTURER=SMP\n"
           "POWER_SUPPLY_SERIAL_NUMBER=1234\n";
}

std::string peripheral(const std::string& name) {
    return "DEVTYPE=power_supply\nPOWER_SUPPLY_NAME=" + name +
           "\nPOWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_ONLINE=1\nPOWER_SUPPLY_STATUS=Discharging\n"
           "POWER_SUPPLY_SCOPE=Device\nPOWER_SUPPLY_MODEL_NAME=Wireless Mouse\n"
           "POWER_SUPPLY_MANUFACTURER=Logitech\nPOWER_SUPPLY_SERIAL_NUMBER=4a-2e-11-d0\n"
           "POWER_SUPPLY_CAPACITY=70\n";
}

// An older kernel's uevent of the same supply: no TYPE line (the type is a file of its own).
std::string olderKernel(const std::string& uevent) {
    // Copies the text line by line, each with its newline, and leaves out the two kinds of line.
    // The text must end in a newline, as those made here do: otherwise find gives npos, end + 1
    // wraps to 0 and the loop starts again from the top.
    std::string older;
    std::size_t start = 0;
    while (start < uevent.size()) {
        const std::size_t end = uevent.find('\n', start);
        const std::string line = uevent.substr(start, end - start + 1);
        if (!line.starts_with("POWER_SUPPLY_TYPE=") && !line.starts_with("DEVTYPE=")) {
            older += line;
        }
        start = end + 1;
    }
    return older;
}

// Any count but 1 starts with AC and two batteries, and peripherals numbered from 3 make up the
// rest: 4 supplies give hidpp_battery_3 alone, 20 give hidpp_battery_3 to hidpp_battery_19.
void makeTree(const fs::path& root, int supplies, bool older) {
    fs::create_directories(root);
    std::vector<std::pair<std::string, std::string>> made;
    if (supplies == 1) {
        made.emplace_back("BAT0", battery("BAT0", 25000000));
    } else {
        made.emplace_back("AC",
                          "DEVTYPE=power_supply\nPOWER_SUPPLY_NAME=AC\n"
                          "POWER_SUPPLY_TYPE=Mains\nPOWER_SUPPLY_ONLINE=0\n");
        made.emplace_back("BAT0", battery("BAT0", 25000000));
        made.emplace_back("BAT1", battery("BAT1", 40000000));
        for (int i = 3; i < supplies; ++i) {
            const std::string name = "hidpp_battery_" + std::to_string(i);
            made.emplace_back(name, peripheral(name));
        }
    }
    for (const auto& [name, uevent] : made) {
        put(root / name / "uevent", older ? olderKernel(uevent) : uevent);
        // The type comes from the full uevent, not from the text just written, which has lost its
        // TYPE line in an older tree.
        put(root / name / "type",
            uevent.find("Mains") != std::string::npos ? "Mains\n" : "Battery\n");
        // Peripherals are named hidpp_battery_ and so get no such files, though their type is
        // Battery too.
        if (name.starts_with("BAT")) {
            put(root / name / "alarm", "2500000\n");
            put(root / name / "energy_now", "25000000\n");
            put(root / name / "status", "Discharging\n");
        }
    }
}

}  // namespace

BenchTrees::BenchTrees() {
    const fs::path real =
        fs::path(QUENVOR_SHARED_FIXTURES) / "thinkpad-lnv45n1-energy-discharging-ac-offline";
    // The recorded tree is optional: where the fixture folder is absent, the list holds synthetic
    // trees alone.
    if (fs::is_directory(real)) {
        trees.push_back({"real", real.string(), 2});
    }
    char pattern[] = "/tmp/quenvor-bench-trees-XXXXXX";
    // On failure scratch_ stays empty, which tells the destructor that there is nothing to delete.
    // On success mkdtemp has put the folder's real name into pattern.
    if (::mkdtemp(pattern) == nullptr) {
        return;
    }
    scratch_ = pattern;
    for (const int supplies : {1, 4, 20, 100}) {
        const fs::path root = fs::path(scratch_) / std::to_string(supplies);
        makeTree(root, supplies, false);
        trees.push_back({std::to_string(supplies), root.string(), supplies});
    }
    for (const int supplies : {4, 20}) {
        const std::string name = "old" + std::to_string(supplies);
        makeTree(fs::path(scratch_) / name, supplies, true);
        trees.push_back({name, (fs::path(scratch_) / name).string(), supplies});
    }
}

BenchTrees::~BenchTrees() {
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    if (!scratch_.empty()) {
        fs::remove_all(scratch_, ignored);
    }
}

SinglePass::SinglePass(const std::string& root) : root_(root) {
    // Which supplies there are is found once (not timed); the pass then reads what a
    // reader must read at the least: the class listing and each supply's uevent.
    for (const fs::directory_entry& supply : fs::directory_iterator(root)) {
        // is_directory follows symbolic links, so supplies that are links to folders, as in sysfs,
        // count as well.
        if (supply.is_directory() && !supply.path().filename().string().starts_with('.')) {
            files_.push_back(supply.path().filename().string() + "/uevent");
        }
    }
    // A directory iterator gives entries in no set order; sorting fixes the order in which run
    // hands out the uevents.
    std::sort(files_.begin(), files_.end());
}

void SinglePass::run(const std::function<void(std::string_view uevent)>& each) const {
    char buffer[8193];
    // The kernel writes dirent64 records straight into this array, so it needs their alignment.
    alignas(dirent64) char entries[16384];
    const int folder = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return;
    }
    // Each call returns a further batch of entries; 0 marks the end of the folder, and an error,
    // being negative, ends the loop as well.
    while (::getdents64(folder, entries, sizeof entries) > 0) {
        benchmark::DoNotOptimize(entries);
    }
    for (const std::string& file : files_) {
        const int fd = ::openat(folder, file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // One read takes the whole uevent as long as it fits the buffer's 8193 bytes; anything
            // beyond that is left out.
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            benchmark::DoNotOptimize(got);
            ::close(fd);
            if (each && got > 0) {
                // The view points into buffer, which the next file overwrites, so the callback
                // must copy whatever it wants to keep.
                each(std::string_view(buffer, static_cast<std::size_t>(got)));
            }
        }
    }
    ::close(folder);
}
