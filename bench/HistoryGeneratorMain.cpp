// quenvor-history-generator FILE [DAYS]: writes a made-up history of two packs over DAYS
// days (365) ending today into the database FILE, for benchmarks, tests and trying out
// the report: quenvor-history-generator /tmp/h.sqlite && XDG_STATE_HOME=... quenvor-status
// --report.

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "HistoryGenerator.h"
#include "platform/sqlite/SqliteHistoryStore.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: quenvor-history-generator FILE [DAYS]\n", stderr);
        return 64;
    }
    HistoryGeneration generation = yearOfTwoPacks(std::time(nullptr));
    if (argc == 3) {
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
