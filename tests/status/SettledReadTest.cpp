// A record read while its writer rewrites it: shown only once two reads in a row agree.

#include "tools/quenvor-status/SettledRead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int failedRead = -1;

struct Case {
    const char* situation;
    std::vector<int> reads;  // what each read finds: every byte of the record, or a failure
    Settled settled;
    int readsMade;
    int shown;  // the bytes of the record when it settled
};

const Case cases[] = {
    {"still_record", {7, 7}, Settled::Agreed, 2, 7},
    {"first_read_met_a_write", {7, 8, 8}, Settled::Agreed, 3, 8},
    {"two_writes_met", {7, 8, 9, 9}, Settled::Agreed, 4, 9},
    {"an_old_value_again_is_no_agreement", {7, 8, 7, 8, 7}, Settled::KeptChanging, 5, 0},
    {"never_agreeing_gives_up", {1, 2, 3, 4, 5, 6, 7}, Settled::KeptChanging, 5, 0},
    {"agreeing_on_the_last_try", {1, 2, 3, 4, 4}, Settled::Agreed, 5, 4},
    {"record_missing", {failedRead}, Settled::Unread, 1, 0},
    {"record_gone_between_reads", {7, failedRead}, Settled::Unread, 2, 0},
};

TEST(SettledRead, ShowsARecordOnlyWhenTwoReadsInARowAgree) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        unsigned char record[16] = {};
        int made = 0;
        const Settled settled = settledRead(record, sizeof record, [&](void* bytes) {
            const int found = c.reads.at(static_cast<std::size_t>(made++));
            if (found == failedRead) {
                return false;
            }
            // A torn read would mix two values; each read here sees one whole value.
            std::memset(bytes, found, sizeof record);
            return true;
        });
        EXPECT_EQ(settled, c.settled);
        EXPECT_EQ(made, c.readsMade);
        if (settled == Settled::Agreed) {
            EXPECT_EQ(record[0], c.shown);
            EXPECT_EQ(record[15], c.shown);
        }
    }
}

}  // namespace
