// The history store on tables of 1,000, 100,000 and 1,000,000 rows: LoadHistory, SaveCurrentRecord
// and DeleteRecord(1). Tables are built once per size in a temporary folder and reused.
//
// Goals: LoadHistory on 1,000,000 rows within 3x its time on 1,000 rows; DeleteRecord(1) on 100,000
// rows within 20x one SaveCurrentRecord.
//
// SQLite's check of the whole file, on 500 and 1,000,000 rows: the check alone (quick_check and, for
// comparison, integrity_check); the program's start with the database and its backup in step (the
// check included); one save as the program makes it (on 500 rows the row, the copy to the backup,
// the check of the copy and the backup's rotation; on 1,000,000 rows the row alone, the backup
// waiting for the exit); the exit after a change (the copy, its check, the rotation); and beside
// them the copy alone, which is what every save's backup cost before the check.
//
// Copies that merge: two copies of 100,000 rows that share 95,000 and each saved 5,000 of their own,
// one with 1,000 outcomes set since and 500 rows deleted, taken one into the other (both ledgers
// read, the union written in one transaction), and the same union of the two ledgers in memory
// alone; a ledger read whole from its file. And what a start costs when the database and its backup
// are in step: the two digests each file keeps, read and compared, on 500, 100,000 and 1,000,000
// rows.

#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "DatabaseFiles.h"
#include "HistoryStore.h"
#include "JournalStore.h"
#include "RowLedger.h"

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

// count predictions of the given columns after "order" (SQL values), ordered after the first
// `after`, in one transaction.
void InsertRows(sqlite3 *db, long after, long count, const std::string &values)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    const std::string text = "INSERT INTO data_history (\"order\", obj_date, zhu_gua, yao, hu_gua, bian_gua, "
                             "make_gua_way, peihe_way, m_top_gua, m_bottom_gua, m_change_yao) VALUES (?, " +
                             values + ")";
    sqlite3_prepare_v2(db, text.c_str(), -1, &ins, nullptr);
    for (long i = 1; i <= count; ++i) {
        sqlite3_bind_int64(ins, 1, after + i);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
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
        InsertRows(db, 0, rows, "40820.0, '无妄', '二爻动', '渐', '履', '时间起卦法', '无', 1, 4, 2");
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

// The file's own check, as the start and every backup run it.
void Check(benchmark::State &state, const char *pragma)
{
    const std::string path = Table(state.range(0));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_key(db, HistoryStore::kKey, 11);
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, pragma, -1, &s, nullptr);
        if (sqlite3_step(s) != SQLITE_ROW || std::string(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))) != "ok")
            state.SkipWithError("the check failed");
        sqlite3_finalize(s);
        sqlite3_db_release_memory(db); // every check reads the file afresh, as at a start
    }
    sqlite3_close(db);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

void BM_QuickCheck(benchmark::State &state) { Check(state, "PRAGMA quick_check(1)"); }
void BM_IntegrityCheck(benchmark::State &state) { Check(state, "PRAGMA integrity_check(1)"); }

// A program folder holding a copy of the table, with its backup in step, as the exit leaves them.
struct Installed {
    explicit Installed(long rows)
        : folder(Folder() + "/program-" + std::to_string(rows)), backup(Folder() + "/home/tanvel-" + std::to_string(rows) + ".bak")
    {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(Table(rows), CPredictApp::DatabasePath(folder),
                                   std::filesystem::copy_options::overwrite_existing);
        for (const std::string &old : {backup, PreviousBackupPath(backup)})
            std::filesystem::remove(old);
        CPredictApp app(services, folder, backup);
        app.OpenDatabase();
        app.CloseDatabase();
    }
    CScriptedServices services;
    std::string folder, backup;
};

// From the start of the open to the loaded history, the check of the database included; the exit
// copies nothing, as nothing changed.
void BM_StartWithCheck(benchmark::State &state)
{
    Installed files(state.range(0));
    for (auto _ : state) {
        CPredictApp app(files.services, files.folder, files.backup);
        app.OpenDatabase();
        benchmark::DoNotOptimize(app.m_history.m_total_count);
        state.PauseTiming();
        app.CloseDatabase();
        state.ResumeTiming();
    }
    if (!files.services.m_questions.empty() || !files.services.m_alerts.empty())
        state.SkipWithError("the start said something");
}

// One save with its backup as the program makes it.
void BM_SaveWithCheckedBackup(benchmark::State &state)
{
    Installed files(state.range(0));
    CPredictApp app(files.services, files.folder, files.backup);
    app.OpenDatabase();
    for (auto _ : state) {
        app.m_current = Sample(app.m_history.m_total_count + 1);
        if (!app.SaveCurrentRecord())
            state.SkipWithError("not saved");
    }
    if (!files.services.m_questions.empty())
        state.SkipWithError("the backup failed");
}

// The exit after one save: on 1,000,000 rows the close, the copy, the copy's check and the
// rotation; on 500 rows the save was backed up already, and the exit only finds it in step.
void BM_ExitAfterASave(benchmark::State &state)
{
    Installed files(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CPredictApp app(files.services, files.folder, files.backup);
        app.OpenDatabase();
        app.m_current = Sample(app.m_history.m_total_count + 1);
        app.SaveCurrentRecord();
        state.ResumeTiming();
        app.CloseDatabase();
        state.PauseTiming();
        if (HistoryStore::Inspect(files.backup, false).rows != app.m_history.m_total_count)
            state.SkipWithError("the backup is not in step after the exit");
        state.ResumeTiming();
    }
}

// The copy alone, what a save's backup was before the check.
void BM_BackupCopyOnly(benchmark::State &state)
{
    Installed files(state.range(0));
    for (auto _ : state)
        AtomicCopyFile(CPredictApp::DatabasePath(files.folder), IncomingBackupPath(files.backup));
}

// Two copies of one history of `shared` rows, each with `own` rows saved since; the first also with
// outcomes set and rows deleted since. Built once.
struct TwoCopies {
    std::string first, second;
};

const TwoCopies &Copies(long shared, long own)
{
    static std::map<long, TwoCopies> built;
    if (auto it = built.find(shared); it != built.end())
        return it->second;
    TwoCopies copies{Folder() + "/first-" + std::to_string(shared) + ".mdb",
                     Folder() + "/second-" + std::to_string(shared) + ".mdb"};
    std::filesystem::copy_file(Table(shared), copies.first, std::filesystem::copy_options::overwrite_existing);
    {
        HistoryStore store([](const std::string &) {});
        store.Open(copies.first); // the ledger made once, before the copies part
    }
    std::filesystem::copy_file(copies.first, copies.second, std::filesystem::copy_options::overwrite_existing);
    for (const std::string *path : {&copies.first, &copies.second}) {
        HistoryStore store([](const std::string &) {});
        store.Open(*path);
        sqlite3 *db = store.connection();
        InsertRows(db, shared, own, "40821.0, '乾', '初爻动', '乾', '姤', '数字起卦法', '股票代码：600036', 1, 1, 1");
        if (path == &copies.first) {
            JournalStore journal(store);
            std::vector<ImportWrite> writes;
            for (long id = 1; id <= 1000; ++id)
                writes.push_back({id * 7, false, 0.25});
            journal.ApplyImport(writes, "SH#600036.txt");
            sqlite3_exec(db, "DELETE FROM data_history WHERE id % 200 = 3", nullptr, nullptr, nullptr);
        }
    }
    return built[shared] = copies;
}

// The first copy taken into (a fresh copy of) the second: both ledgers read, the union written
// (its own rows added, the deleted ones removed, the later outcomes set).
void BM_MergeTwoCopies(benchmark::State &state)
{
    // Copies of range(0) predictions each, 95 % of them shared.
    const TwoCopies &copies = Copies(state.range(0) - state.range(0) / 20, state.range(0) / 20);
    const std::string target = Folder() + "/merge-target.mdb";
    RowLedger::MergeCounts counts;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(copies.second, target, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        HistoryStore store([](const std::string &) {});
        store.Open(target);
        StoredCopy here;
        RowLedger::Read(store.connection(), here);
        const auto source = RowLedger::ReadFile(copies.first);
        if (!source || !RowLedger::MergeInto(store.connection(), here, *source, counts))
            state.SkipWithError("the merge failed");
    }
    state.counters["added"] = counts.added;
    state.counters["removed"] = counts.removed;
    state.counters["updated"] = counts.updated;
}

// The same union in memory: what the merge itself costs beside reading and writing the files.
void BM_MergeLedgersInMemory(benchmark::State &state)
{
    // Copies of range(0) predictions each, 95 % of them shared.
    const TwoCopies &copies = Copies(state.range(0) - state.range(0) / 20, state.range(0) / 20);
    const auto a = RowLedger::ReadFile(copies.first), b = RowLedger::ReadFile(copies.second);
    for (auto _ : state) {
        Ledger merged = Merge(a->ledger, b->ledger);
        benchmark::DoNotOptimize(merged.rows.data());
    }
}

// A copy's ledger read whole, as a merge, a backup and a digest kept afresh read it.
void BM_ReadLedger(benchmark::State &state)
{
    const std::string path = Table(state.range(0));
    {
        HistoryStore store([](const std::string &) {});
        store.Open(path); // the ledger made, as the program's first open makes it
    }
    for (auto _ : state) {
        const auto copy = RowLedger::ReadFile(path);
        if (!copy || copy->Rows() != static_cast<std::size_t>(state.range(0)))
            state.SkipWithError("not read whole");
    }
}

// A start with the database and its backup in step: the digest each keeps, read and compared.
void BM_InStepDigests(benchmark::State &state)
{
    Installed files(state.range(0));
    const std::string database = CPredictApp::DatabasePath(files.folder);
    for (auto _ : state) {
        const auto here = RowLedger::FileDigest(database), backup = RowLedger::FileDigest(files.backup);
        if (!here || here != backup)
            state.SkipWithError("not in step");
    }
}

} // namespace

BENCHMARK(BM_MergeTwoCopies)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeLedgersInMemory)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLedger)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InStepDigests)->Arg(500)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickCheck)->Arg(500)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegrityCheck)->Arg(500)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartWithCheck)->Arg(500)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWithCheckedBackup)->Arg(500)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWithCheckedBackup)->Arg(1000000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExitAfterASave)->Arg(500)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExitAfterASave)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupCopyOnly)->Arg(500)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupCopyOnly)->Arg(1000000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHistory)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCurrentRecord)->Arg(1000)->Arg(100000)->Arg(1000000)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteRecord1)->Arg(1000)->Arg(100000)->Arg(1000000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
