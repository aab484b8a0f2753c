/*
 * Finds fixture trees and builds throwaway copies of them for tests. A shared tree is looked up on
 * disk and gives an empty string when missing, while an own one is returned unchecked. ScratchTree
 * makes a unique folder, fills it on request and deletes it at the end.
 */
#include "support/FixtureTree.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

std::string sharedFixture(const std::string& name) {
    const fs::path path = fs::path(QUENVOR_SHARED_FIXTURES) / name;
    return fs::is_directory(path) ? path.string() : std::string();
}

bool sharedFolderBeside() {
    // QUENVOR_SHARED_FIXTURES is ../shared/fixtures/power_supply.
    return fs::is_directory(fs::path(QUENVOR_SHARED_FIXTURES).parent_path().parent_path());
}

std::string ownFixture(const std::string& name) {
    return (fs::path(QUENVOR_OWN_FIXTURES) / name).string();
}

std::string fixtureTestName(const char* fixture, int slot) {
    std::string name;
    for (const char* p = fixture; *p != '\0'; ++p) {
        // The cast matters because isalnum is undefined for negative char values. "a-b.c" with
        // slot 1 becomes "a_b_c_slot1".
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return slot < 0 ? name : name + "_slot" + std::to_string(slot);
}

ScratchTree::ScratchTree() {
    std::string pattern = (fs::temp_directory_path() / "quenvor-test-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so the pattern must be writable and holds the
    // real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch folder");
    }
    path_ = pattern;
}

ScratchTree::~ScratchTree() {
    // The overload with an error code is used because a destructor must not throw.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ScratchTree::copyFrom(const std::string& fixture) const {
    for (const fs::directory_entry& entry : fs::directory_iterator(fixture)) {
        // Loose files at the top of the fixture are left out.
        if (entry.is_directory()) {
            fs::copy(entry.path(), fs::path(path_) / entry.path().filename(),
                     fs::copy_options::recursive);
        }
    }
}

void ScratchTree::write(const std::string& relativePath, const std::string& content) const {
    const fs::path path = fs::path(path_) / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

void ScratchTree::remove(const std::string& relativePath) const {
    fs::remove_all(fs::path(path_) / relativePath);
}
