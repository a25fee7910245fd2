// The history store on tables of 1,000, 100,000 and 1,000,000 rows: LoadHistory, SaveCurrentRecord
// and DeleteRecord(1). Tables are built once per size in a temporary folder and reused.
//
// Goals: LoadHistory on 1,000,000 rows within 3x its time on 1,000 rows; DeleteRecord(1) on 100,000
// rows within 20x one SaveCurrentRecord.

#include "HistoryStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

using namespace tanvel;

namespace {

HistoryRecord Sample(int order)
{
    HistoryRecord r;
    r.order = order;
    r.obj_date = COleDateTime(2011, 10, 4);
    r.zhu_gua = "无妄";
    r.yao = "二爻动";
    r.hu_gua = "渐";
    r.bian_gua = "履";
    r.make_gua_way = "测字起卦法：天 地";
    r.peihe_way = "股票代码：600036";
    r.m_top_gua = 1;
    r.m_bottom_gua = 4;
    r.m_change_yao = 2;
    return r;
}

const std::string &Folder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tanvel-bench-XXXXXX").string();
        return std::string(::mkdtemp(pattern.data()));
    }();
    return folder;
}

// A fresh copy of a table with the given number of rows (the first copy is built and kept).
std::string Table(long rows)
{
    static std::map<long, std::string> built;
    const std::string master = Folder() + "/master-" + std::to_string(rows) + ".mdb";
    if (!built.count(rows)) {
        HistoryStore store([](const std::string &) {});
        store.Open(master);
        store.Close();
        sqlite3 *db = nullptr;
        sqlite3_open(master.c_str(), &db);
        sqlite3_key(db, HistoryStore::kKey, 11);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO data_history (\"order\", obj_date, zhu_gua, yao, hu_gua, bian_gua, "
                           "make_gua_way, peihe_way, m_top_gua, m_bottom_gua, m_change_yao) VALUES "
                           "(?, 40820.0, '无妄', '二爻动', '渐', '履', '时间起卦法', '无', 1, 4, 2)",
                           -1, &ins, nullptr);
        for (long i = 1; i <= rows; ++i) {
            sqlite3_bind_int64(ins, 1, i);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        built[rows] = master;
    }
    const std::string copy = Folder() + "/work.mdb";
    std::filesystem::copy_file(master, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

void BM_LoadHistory(benchmark::State &state)
{
    HistoryStore store([](const std::string &) {});
    store.Open(Table(state.range(0)));
    for (auto _ : state) {
        store.LoadHistory();
        benchmark::DoNotOptimize(store.m_loaded_count);
    }
}

void BM_SaveCurrentRecord(benchmark::State &state)
{
    HistoryStore store([](const std::string &) {});
    store.Open(Table(state.range(0)));
    store.LoadHistory();
    for (auto _ : state)
        store.SaveCurrentRecord(Sample(store.m_total_count + 1));
}

void BM_DeleteRecord1(benchmark::State &state)
{
    HistoryStore store([](const std::string &) {});
    store.Open(Table(state.range(0)));
    store.LoadHistory();
    for (auto _ : state)
        store.DeleteRecord(1);
}

} // namespace

BENCHMARK(BM_LoadHistory)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCurrentRecord)->Arg(1000)->Arg(100000)->Arg(1000000)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteRecord1)->Arg(1000)->Arg(100000)->Arg(1000000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
