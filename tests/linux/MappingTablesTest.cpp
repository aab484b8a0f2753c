// The mapping tables in the Linux ports' headers are read by people: each stays a table
// (clang-format must not re-flow it), with every column's bar in the same place on every row.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The text as code points, so that "µ" and "°" take one column.
std::u32string columns(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if ((byte & 0xC0) != 0x80) {
            out += static_cast<char32_t>(byte);
        }
    }
    return out;
}

std::vector<std::string> tableRows(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> rows;
    std::string line;
    bool inside = false;
    while (std::getline(file, line)) {
        if (line == "// clang-format off") {
            inside = true;
        } else if (line == "// clang-format on") {
            break;
        } else if (inside) {
            rows.push_back(line);
        }
    }
    return rows;
}

TEST(MappingTables, StayTablesWithAlignedColumns) {
    for (const char* header :
         {"platform/linux/LinuxBatteryDriver.h", "platform/linux/LinuxSystemPower.h"}) {
        SCOPED_TRACE(header);
        const std::vector<std::string> rows =
            tableRows(std::string(QUENVOR_SOURCE_DIR) + "/" + header);
        ASSERT_GE(rows.size(), 3u) << "no table between clang-format off and on";
        const std::u32string rule = columns(rows[1]);
        ASSERT_TRUE(rule.starts_with(U"// |-")) << rows[1];
        std::vector<std::size_t> bars;
        for (std::size_t i = 0; i < rule.size(); ++i) {
            if (rule[i] == U'|') {
                bars.push_back(i);
            }
        }
        for (const std::string& row : rows) {
            const std::u32string text = columns(row);
            EXPECT_EQ(text.size(), rule.size()) << row;
            for (const std::size_t bar : bars) {
                EXPECT_TRUE(bar < text.size() && text[bar] == U'|') << row;
            }
        }
    }
}

}  // namespace
