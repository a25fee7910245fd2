// A database file of arbitrary bytes: the backup check, opening it and loading the history, the
// list texts the history page makes of every loaded row, reading it as a copy to merge (its ledger
// and digest) and salvaging it as a damaged one. A file that is no database with our key must fail
// cleanly; one that opens may hold any values in any column.

#include "casting/HistoryListText.h"
#include "HistoryStore.h"
#include "RowLedger.h"
#include "Salvage.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// One file per fuzzing process, rewritten for every input.
const std::string &DatabasePath()
{
    static const std::string path = [] {
        const char *dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/tanvel_fuzz_" + std::to_string(getpid()) + ".mdb";
    }();
    return path;
}

void RemoveDatabase()
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        std::remove((DatabasePath() + suffix).c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    RemoveDatabase();
    {
        std::unique_ptr<std::FILE, int (*)(std::FILE *)> f(std::fopen(DatabasePath().c_str(), "wb"), &std::fclose);
        if (!f || std::fwrite(data, 1, size, f.get()) != size)
            std::abort();
    }
    tanvel::HistoryStore::IsUsableFile(DatabasePath());
    if (const auto copy = tanvel::RowLedger::ReadFile(DatabasePath())) {
        tanvel::RowLedger::Digest(copy->ledger);
        tanvel::HistoryRecord r;
        for (std::size_t i = 0; i < copy->ledger.rows.size() && i < 50; ++i)
            copy->record(copy->keys[i], r);
    }
    {
        const tanvel::Salvage::Result salvaged = tanvel::Salvage::FromFile(DatabasePath());
        if (salvaged.copy.keys.size() != salvaged.copy.ledger.rows.size())
            std::abort();
    }
    {
        tanvel::HistoryStore store([](const std::string &) {});
        if (store.Open(DatabasePath())) {
            store.LoadHistory();
            if (store.m_loaded_count < 0 || store.m_loaded_count > tanvel::HistoryStore::kMaxLoaded)
                std::abort();
            for (int k = 1; k <= store.m_loaded_count; ++k)
                tanvel::HistoryRowTexts(store.m_records[static_cast<std::size_t>(k)]);
        }
    }
    RemoveDatabase();
    return 0;
}
