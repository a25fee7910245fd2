// bench_database FILE READINGS [OUTCOMES]: makes the program's database FILE (replacing it) with
// READINGS saved predictions, the first OUTCOMES of them with an imported outcome, for the
// benchmarks of the real program with a user's history.

#include "BenchRows.h"
#include "HistoryStore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: bench_database FILE READINGS [OUTCOMES]\n");
        return 2;
    }
    const std::string path = argv[1];
    std::error_code ec;
    std::filesystem::remove(path, ec);
    tanvel::HistoryStore store([](const std::string &text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    if (!store.Open(path)) {
        std::fprintf(stderr, "bench_database: cannot make %s\n", path.c_str());
        return 1;
    }
    tanvel::AddPredictions(store, std::atoi(argv[2]), false);
    if (argc == 4)
        tanvel::AddOutcomes(store, std::atoi(argv[3]));
    store.Close();
    return 0;
}
