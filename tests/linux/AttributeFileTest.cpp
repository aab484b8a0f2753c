/*
 * Pins down how power supply attributes are read, from the text of one number up to a whole supply
 * folder. The first tests call parseInteger and readBoundedFile directly, on literals and on files
 * of a scratch tree. The others write a supply folder, load a SupplySnapshot from it and then ask
 * for values by lower-case attribute name. The files have to be in place before load, and a value
 * that was not taken up reads as an empty optional.
 */
#include "platform/linux/AttributeFile.h"

#include <gtest/gtest.h>

#include "platform/linux/SupplySnapshot.h"
#include "support/FixtureTree.h"

namespace {

TEST(AttributeFile, ParsesOnlyWholeIntegers) {
    // Blank space around the number is accepted, but a second token, a unit or a fraction makes
    // the text no number. INT64_MAX still parses, while one more gives nullopt rather than a
    // clamped value.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"15453000\n", 15453000},
        {"  -7 ", -7},
        {"+12", 12},
        {"0", 0},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"abc", std::nullopt},
        {"12x", std::nullopt},
        {"1 2", std::nullopt},
        {"+-3", std::nullopt},
        {"-", std::nullopt},
        {"0x10", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parseInteger(text), expected) << '"' << text << '"';
    }
}

TEST(AttributeFile, BoundedReads) {
    ScratchTree tree;
    // A file of exactly the limit is read whole. One byte more fails, since cutting the text would
    // turn a long number into a smaller one.
    tree.write("fits", std::string(maxAttributeBytes, '1'));
    tree.write("too_long", std::string(maxAttributeBytes + 1, '1'));
    tree.write("empty", "");
    tree.write("folder/inside", "x");
    std::string out;
    EXPECT_TRUE(readBoundedFile((tree.path() + "/fits").c_str(), maxAttributeBytes, out));
    EXPECT_EQ(out.size(), maxAttributeBytes);
    EXPECT_FALSE(readBoundedFile((tree.path() + "/too_long").c_str(), maxAttributeBytes, out));
    // out still held the text of "fits" before the failed call, so this shows that a failure
    // clears the buffer.
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(readBoundedFile((tree.path() + "/empty").c_str(), maxAttributeBytes, out));
    EXPECT_FALSE(readBoundedFile((tree.path() + "/folder").c_str(), maxAttributeBytes, out));
    EXPECT_FALSE(readBoundedFile((tree.path() + "/missing").c_str(), maxAttributeBytes, out));
}

TEST(SupplySnapshot, UeventFirstThenTheFilesItLeavesOut) {
    ScratchTree tree;
    // Keys lose the POWER_SUPPLY_ prefix and become lower case; lines without it, such as DEVTYPE,
    // are dropped. The value starts after the first '=', so "  Pack = A " keeps its blanks and its
    // own '='.
    tree.write("BAT0/uevent",
               "DEVTYPE=power_supply\nPOWER_SUPPLY_NAME=BAT0\nPOWER_SUPPLY_TYPE=Battery\n"
               "POWER_SUPPLY_ENERGY_NOW=1000\nPOWER_SUPPLY_MODEL_NAME=  Pack = A \n"
               "POWER_SUPPLY_SERIAL_NUMBER=\nPHYSDEVPATH=/x\nnot a line\n");
    tree.write("BAT0/energy_now", "2000\n");                  // the uevent's value wins: one moment
    tree.write("BAT0/alarm", "3379000\n");                    // not in uevent: read from its file
    tree.write("BAT0/charge_control_end_threshold", "80\n");  // not used: not read
    tree.write("BAT0/power/autosuspend", "1\n");
    SupplySnapshot snapshot;
    ASSERT_TRUE(snapshot.load(tree.path() + "/BAT0"));
    EXPECT_EQ(snapshot.name(), "BAT0");
    EXPECT_EQ(snapshot.count("energy_now"), 1000);
    EXPECT_EQ(snapshot.count("alarm"), 3379000);
    EXPECT_EQ(snapshot.text("model_name"), "  Pack = A ");
    // An attribute that is there but empty gives empty text, unlike one that is missing, which
    // gives no value.
    EXPECT_EQ(snapshot.text("serial_number"), "");
    EXPECT_EQ(snapshot.text("type"), "Battery");
    EXPECT_FALSE(snapshot.text("charge_control_end_threshold"));
    EXPECT_FALSE(snapshot.text("devtype"));
    EXPECT_FALSE(snapshot.text("power_now"));
    EXPECT_TRUE(snapshot.present()) << "no present attribute means present";
}

TEST(SupplySnapshot, AbsentBatteryReadsNothingMore) {
    ScratchTree tree;
    tree.write("BAT1/uevent", "POWER_SUPPLY_NAME=BAT1\nPOWER_SUPPLY_PRESENT=0\n");
    tree.write("BAT1/energy_now", "5000\n");
    SupplySnapshot snapshot;
    ASSERT_TRUE(snapshot.load(tree.path() + "/BAT1"));
    EXPECT_FALSE(snapshot.present());
    EXPECT_FALSE(snapshot.text("energy_now"));
}

// The folder has no uevent, yet load succeeds from the files alone. count refuses the -1, while
// integer keeps the sign, which a current needs to show its direction.
TEST(SupplySnapshot, CountsRejectNegativeValues) {
    ScratchTree tree;
    tree.write("BAT0/cycle_count", "-1\n");
    tree.write("BAT0/current_now", "-1472000\n");
    SupplySnapshot snapshot;
    ASSERT_TRUE(snapshot.load(tree.path() + "/BAT0"));
    EXPECT_FALSE(snapshot.count("cycle_count"));
    EXPECT_EQ(snapshot.integer("current_now"), -1472000);
}

TEST(SupplySnapshot, VanishedFolderFails) {
    SupplySnapshot snapshot;
    EXPECT_FALSE(snapshot.load("/nonexistent/BAT0"));
}

}  // namespace
