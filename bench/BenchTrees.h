#pragma once

#include <string>
#include <vector>

// The power_supply trees the benchmarks read: a real machine's tree from ../shared/fixtures
// and synthetic trees of a given number of supplies, laid out as a current kernel lays them
// out (a uevent with TYPE, ACPI's alarm beside each battery's).
struct BenchTree {
    std::string name;  // "real" or the supply count
    std::string root;
    int supplies;
};

// The trees to measure; the synthetic ones are made in a scratch folder that ~BenchTrees
// removes. 1 supply: one battery; 4: AC, two batteries and a mouse; 20 and 100: the same
// with more peripheral batteries (mice, pens, headsets).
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

// One pass over a tree as a reader that knew its layout would make it: the class folder
// listed once, then one open, read and close of each file the battery records need (each
// supply's uevent, and the files its uevent leaves out that the mapping uses).
class SinglePass {
  public:
    explicit SinglePass(const std::string& root);
    void run() const;  // the timed part

  private:
    std::string root_;
    std::vector<std::string> files_;
};
