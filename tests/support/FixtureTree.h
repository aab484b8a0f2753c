#pragma once

#include <string>

// Paths of the power_supply fixture trees. Real machines' trees are beside the checkout
// (../shared); the project's own hand-made ones are in tests/fixtures/power_supply.
std::string sharedFixture(const std::string& name);  // empty when ../shared is absent
std::string ownFixture(const std::string& name);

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

// Skips the test, with the reason, when the real machines' fixtures are not beside the
// checkout.
#define REQUIRE_SHARED_FIXTURE(variable, name)                                      \
    const std::string variable = sharedFixture(name);                               \
    if (variable.empty()) {                                                         \
        GTEST_SKIP() << "../shared/fixtures is not beside this checkout: " << name; \
    }
