#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The power_supply trees the benchmarks read: a real machine's tree from ../shared/fixtures
// (an older kernel's) and synthetic trees of a given number of supplies, laid out as a
// current kernel lays them out (a uevent with TYPE, ACPI's alarm beside each battery's) or,
// named "old4" and "old20", as an older kernel does (no TYPE in the uevent, a type file).
struct BenchTree {
    std::string name;  // "real" or the supply count
    std::string root;
    int supplies;
};

// The trees to measure; the synthetic ones are made in a scratch folder that ~BenchTrees
// removes. 1 supply: one battery; 4: AC, two batteries and a mouse; 20 and 100: the same
// with more peripheral batteries (mice, pens, headsets); old4 and old20 as 4 and 20.
class BenchTrees {
  public:
    BenchTrees();
    ~BenchTrees();
    BenchTrees(const BenchTrees&) = delete;
    BenchTrees& operator=(const BenchTrees&) = delete;

    std::vector<BenchTree> trees;

  private:
    std::string scratch_;
};

// The least a reader of the class must do for one consistent reading: the class folder
// listed once, then each supply's uevent opened (relative to the class folder), read once and
// closed. (ACPI's alarm and an older kernel's type file do not change from tick to tick, so
// a reader need not read them every time.)
class SinglePass {
  public:
    explicit SinglePass(const std::string& root);
    // The timed part; each, when given, gets each uevent's bytes, in the supplies' name order.
    void run(const std::function<void(std::string_view uevent)>& each = {}) const;

  private:
    std::string root_;
    std::vector<std::string> files_;
};
