// quenvor-history-generator FILE [DAYS [PACKS [START-END]]]: writes a made-up history of
// PACKS packs (2, or 1) over DAYS days (365) ending today into the database FILE, for
// benchmarks, tests and trying out the report; with START-END, the first pack's charge limit
// is that on the last 3 days (off before):
//   quenvor-history-generator ~/.local/state/quenvor/history.sqlite && quenvor-status --report

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "HistoryGenerator.h"
#include "platform/sqlite/SqliteHistoryStore.h"

namespace {

constexpr const char* usage =
    "usage: quenvor-history-generator FILE [DAYS [PACKS [START-END]]]\n"
    "Writes a made-up battery history into the database FILE: PACKS packs (1 or 2, default\n"
    "2) over DAYS days (1 to 3650, default 365) ending now, with START-END (as 75-80) the\n"
    "first pack's charge limit on the last 3 days.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    // An option is never taken for a file name: nothing is written then.
    if (argc < 2 || argc > 5 || argv[1][0] == '-') {
        std::fputs(usage, stderr);
        return 64;
    }
    HistoryGeneration generation = yearOfTwoPacks(std::time(nullptr));
    if (argc == 5) {
        unsigned start = 0;
        unsigned end = 0;
        char rest = 0;
        if (std::sscanf(argv[4], "%u-%u%c", &start, &end, &rest) != 2 || start >= end ||
            end > 100) {
            std::fputs("quenvor-history-generator: START-END is as 75-80\n", stderr);
            return 64;
        }
        generation.packs[0].limit = ChargeLimit{start, end};
        generation.packs[0].limitDays = 3;
    }
    if (argc >= 4) {
        const int packs = std::atoi(argv[3]);
        if (packs < 1 || packs > 2) {
            std::fputs("quenvor-history-generator: PACKS is 1 or 2\n", stderr);
            return 64;
        }
        generation.packs.resize(static_cast<std::size_t>(packs));
    }
    if (argc >= 3) {
        const int days = std::atoi(argv[2]);
        if (days < 1 || days > 3650) {
            std::fputs("quenvor-history-generator: DAYS is 1 to 3650\n", stderr);
            return 64;
        }
        generation.start += (generation.days - days) * 86400LL;
        generation.days = days;
    }
    SqliteHistoryStore store(argv[1]);
    return generateHistory(store, generation) ? 0 : 1;
}
