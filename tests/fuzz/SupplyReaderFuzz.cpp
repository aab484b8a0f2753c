// Builds a power_supply class of one supply from the input and reads it through the
// battery driver and the system power status, as a flaky or hostile kernel tree would be
// read. The input is the supply's uevent, then any number of attribute files, each
// introduced by a line "@@name" (a name of letters, digits and '_').

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "battery/BatterySlotSet.h"
#include "platform/Ports.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/LinuxSystemPower.h"
#include "platform/linux/PowerSupplyClass.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratchRoot() {
    static const fs::path root = [] {
        char pattern[] = "/dev/shm/quenvor-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) {
            std::abort();
        }
        return fs::path(made);
    }();
    return root;
}

bool validName(std::string_view name) {
    if (name.empty() || name.size() > 40) {
        return false;
    }
    for (const char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

void writeFile(const fs::path& path, std::string_view contents) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(contents.data(), 1, contents.size(), f);
        std::fclose(f);
    }
}

// Splits the input into the uevent and the named attribute files.
void buildSupply(std::string_view input, const fs::path& supply) {
    fs::remove_all(supply.parent_path());
    fs::create_directories(supply);
    std::string_view name = "uevent";
    for (;;) {
        const std::size_t marker = input.find("\n@@");
        const std::string_view contents = input.substr(0, marker);
        if (validName(name)) {
            writeFile(supply / std::string(name), contents);
        }
        if (marker == std::string_view::npos) {
            break;
        }
        input.remove_prefix(marker + 3);
        const std::size_t end = input.find('\n');
        name = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
}

// The program's own query of the class: every battery, every information class, the
// status and the system's power status.
void readEverything(const std::string& root) {
    PowerSupplyClass supplies(root);  // both ports on one reading, as at start-up
    LinuxBatteryDriver driver(supplies);
    LinuxSystemPower power(supplies);
    ports.batteryDriver = &driver;
    ports.systemPower = &power;
    BatterySlotSet set(noWindow);
    set.query();
    ports = Ports{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path supply = scratchRoot() / "class" / "BAT0";
    buildSupply(std::string_view(reinterpret_cast<const char*>(data), size), supply);
    readEverything(supply.parent_path().string());
    return 0;
}
