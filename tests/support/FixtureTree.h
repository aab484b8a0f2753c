#pragma once

#include <string>

// Paths of the power_supply fixture trees. Real machines' trees are beside the checkout
// (../shared); the project's own hand-made ones are in tests/fixtures/power_supply.
std::string sharedFixture(const std::string& name);  // empty when ../shared is absent
std::string ownFixture(const std::string& name);
// Whether ../shared lies beside the checkout: then a missing shared fixture is a fault.
bool sharedFolderBeside();

// A scratch folder that is removed with its contents when the object goes.
class ScratchTree {
  public:
    ScratchTree();
    ~ScratchTree();
    ScratchTree(const ScratchTree&) = delete;
    ScratchTree& operator=(const ScratchTree&) = delete;

    const std::string& path() const { return path_; }

    // Copies a fixture tree's supplies into the scratch folder.
    void copyFrom(const std::string& fixture) const;
    // Writes one file, creating its folders.
    void write(const std::string& relativePath, const std::string& content) const;
    void remove(const std::string& relativePath) const;

  private:
    std::string path_;
};

// A test name for a fixture case: the fixture's name with every other character than a
// letter or digit as '_', and the slot after it when one is given.
std::string fixtureTestName(const char* fixture, int slot = -1);

// Declares root as the fixture's tree. A real machine's tree that is missing skips the
// test, with the reason, when ../shared is not beside the checkout, and fails it when it
// is (a fixture renamed or gone there would otherwise go unnoticed).
#define FIXTURE_ROOT(root, fixture, shared)                                                  \
    const std::string root = (shared) ? sharedFixture(fixture) : ownFixture(fixture);        \
    if (root.empty()) {                                                                      \
        if (sharedFolderBeside()) {                                                          \
            FAIL() << "../shared lies beside this checkout without the fixture " << fixture; \
        }                                                                                    \
        GTEST_SKIP() << "../shared/fixtures is not beside this checkout: " << fixture;       \
    }
