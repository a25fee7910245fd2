#include "BenchRows.h"

#include "HistoryStore.h"
#include "JournalStore.h"

#include <sqlite3.h>

#include <vector>

namespace tanvel {

double TradingDay(int k)
{
    return 40546.0 + (k / 5) * 7 + k % 5;
}

void AddPredictions(HistoryStore &store, int rows, bool allMarket)
{
    sqlite3 *db = store.connection();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO data_history (\"order\", obj_date, zhu_gua, yao, hu_gua, bian_gua, make_gua_way, "
                       "peihe_way, m_top_gua, m_bottom_gua, m_change_yao) VALUES (?, ?, '乾', '初爻动', '乾', '姤', "
                       "'时间起卦法', ?, ?, ?, ?)",
                       -1, &ins, nullptr);
    const int first = store.m_total_count;
    for (int i = 0; i < rows; ++i) {
        sqlite3_bind_int(ins, 1, first + i + 1);
        sqlite3_bind_double(ins, 2, TradingDay(i % 2500));
        sqlite3_bind_text(ins, 3, allMarket || i % 2 ? "无" : "股票代码：600036", -1, SQLITE_STATIC);
        sqlite3_bind_int(ins, 4, i % 8 + 1);
        sqlite3_bind_int(ins, 5, i / 8 % 8 + 1);
        sqlite3_bind_int(ins, 6, i % 6 + 1);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    store.LoadHistory();
}

void AddOutcomes(HistoryStore &store, int count)
{
    JournalStore journal(store);
    std::vector<JournalRow> all;
    journal.ReadRange(1, count, all);
    std::vector<ImportWrite> writes;
    for (const JournalRow &r : all)
        writes.push_back({r.id, false, static_cast<double>(r.id % 701 - 350) / 100.0});
    journal.ApplyImport(writes, "bench.csv");
}

} // namespace tanvel
