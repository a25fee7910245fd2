// The prediction journal: the statistics page's figures over 100,000 predictions with outcomes
// (reading every outcome with its target, the table of targets, then the figures of one target
// chosen in the filter), the journal's lines under a reading's ratings over the same outcomes, and
// the preview of a ten-year daily file (about 2,500 trading days) into 1,000 predictions (reading
// and parsing the file, reading the predictions, each prediction's fate; also with the predictions
// already in memory), then the same with the writes in one transaction; and reading a file of
// 8,000 trading days (1992–2024 by the exchanges' calendar) as a broker's program exports it.
//
// Goals: statistics with the filter, the information test among them, under 50 ms; the preview
// under 50 ms; the 8,000-row file read under 50 ms.

#include "BenchRows.h"
#include "HistoryStore.h"
#include "journal/ImportWrites.h"
#include "journal/JournalImport.h"
#include "journal/JournalStats.h"
#include "JournalStore.h"
#include "prices/PriceFile.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace tanvel;

namespace {

// A temporary folder for the run's databases and files, removed at exit.
std::string Folder()
{
    static const struct Temporary {
        Temporary()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "tanvel-journal-bench-XXXXXX").string();
            path = ::mkdtemp(pattern.data()) ? pattern : std::string();
        }
        ~Temporary()
        {
            std::error_code ec;
            if (!path.empty())
                std::filesystem::remove_all(path, ec);
        }
        std::string path;
    } folder;
    return folder.path;
}

// A data site's CSV of ten years of trading days, newest first.
std::string TenYearFile()
{
    std::string text = "日期,开盘,最高,最低,收盘,成交量\n";
    double close = 2800;
    std::vector<std::string> lines;
    for (int k = 0; k < 2500; ++k) {
        const COleDateTime d(TradingDay(k));
        close *= 1 + ((k * 7919) % 41 - 20) / 1000.0;
        char line[96];
        std::snprintf(line, sizeof line, "%04d-%02d-%02d,%.2f,%.2f,%.2f,%.2f,123456789\n", d.GetYear(), d.GetMonth(),
                      d.GetDay(), close, close, close, close);
        lines.emplace_back(line);
    }
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        text += *it;
    return text;
}

// A database of rows predictions, every one with an outcome.
void FillJournal(HistoryStore &store, const std::string &path, int rows)
{
    std::filesystem::remove(path);
    store.Open(path);
    AddPredictions(store, rows, false);
    AddOutcomes(store, rows);
}

void BM_Statistics(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    HistoryStore store([](const std::string &) {});
    FillJournal(store, Folder() + "/stats-" + std::to_string(rows) + ".mdb", rows);
    JournalStore journal(store);
    for (auto _ : state) {
        std::vector<JournalEntry> entries;
        journal.ReadEntries(entries);
        const std::vector<TargetFigure> targets = ComputeTargetFigures(entries);
        const JournalStats stats = ComputeJournalStats(entries, std::string("600036"));
        benchmark::DoNotOptimize(stats.information_p);
        benchmark::DoNotOptimize(JournalVerdict(stats).size());
        if (static_cast<int>(entries.size()) != rows || targets.size() != 2 || stats.count != rows / 2)
            state.SkipWithError("not every outcome was read");
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_Statistics)->Arg(100000)->Unit(benchmark::kMillisecond);

// Only the figures, from rows already in memory: every outcome, then one target's.
void BM_StatisticsFiguresOnly(benchmark::State &state)
{
    std::vector<JournalEntry> entries;
    for (int i = 0; i < 100000; ++i)
        entries.push_back({20110103, {15 + i % 71, 50, 15 + i * 7 % 71}, (i % 701 - 350) / 100.0,
                           i % 2 ? std::string() : std::string("600036"), false});
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeJournalStats(entries).information_p);
        benchmark::DoNotOptimize(ComputeJournalStats(entries, std::string("600036")).information_p);
    }
}
BENCHMARK(BM_StatisticsFiguresOnly)->Unit(benchmark::kMillisecond);

// The score window's lines: every outcome read, then the three bands of one reading.
void BM_BandNotes(benchmark::State &state)
{
    HistoryStore store([](const std::string &) {});
    FillJournal(store, Folder() + "/notes.mdb", 100000);
    JournalStore journal(store);
    for (auto _ : state) {
        std::vector<JournalEntry> entries;
        journal.ReadEntries(entries);
        benchmark::DoNotOptimize(JournalBandNotes(entries, {70, 65, 45}, "600036", 0)[0].size());
    }
}
BENCHMARK(BM_BandNotes)->Unit(benchmark::kMillisecond);

// The ten-year file and 1,000 market predictions on its days.
struct TenYears {
    TenYears() : store([](const std::string &) {}), journal(store)
    {
        const std::string path = Folder() + "/import.mdb";
        std::filesystem::remove(path);
        store.Open(path);
        AddPredictions(store, 1000, true);
        FILE *f = std::fopen(file.c_str(), "wb");
        const std::string text = TenYearFile();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // What the page does before the preview shows.
    ImportPreview Preview()
    {
        const PriceFileResult prices = ReadPriceFile(file);
        std::vector<JournalRow> rows;
        journal.ReadAll(rows);
        return PreviewImport(rows, prices);
    }

    std::string file = Folder() + "/ten-years.csv";
    HistoryStore store;
    JournalStore journal;
};

void BM_PreviewTenYears(benchmark::State &state)
{
    TenYears ten;
    std::size_t items = 0;
    for (auto _ : state)
        items = ten.Preview().items.size();
    if (items != 1000)
        state.SkipWithError("the preview does not hold every prediction");
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_PreviewTenYears)->Unit(benchmark::kMillisecond);

// The preview, then OK: the writes with their undo log in one transaction, committed to disk.
void BM_ImportTenYears(benchmark::State &state)
{
    TenYears ten;
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming(); // every round fills empty outcomes
        sqlite3_exec(ten.store.connection(), "DELETE FROM data_outcome", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        written = ten.journal.ApplyImport(ImportWrites(ten.Preview(), {}), "ten-years.csv");
    }
    if (written <= 0)
        state.SkipWithError("nothing was imported");
    state.counters["written"] = written;
}
BENCHMARK(BM_ImportTenYears)->Unit(benchmark::kMillisecond);

// What the user sees before anything is written: the file read from disk, then the fate of each of
// 1,000 market predictions already in memory.
void BM_PreviewTenYearsRowsInMemory(benchmark::State &state)
{
    const std::string file = Folder() + "/preview-ten-years.csv";
    {
        FILE *f = std::fopen(file.c_str(), "wb");
        const std::string text = TenYearFile();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::vector<JournalRow> rows(1000);
    for (int i = 0; i < 1000; ++i) {
        rows[static_cast<std::size_t>(i)].id = i + 1;
        rows[static_cast<std::size_t>(i)].record.obj_date = COleDateTime(TradingDay(i * 5 / 2));
        rows[static_cast<std::size_t>(i)].record.peihe_way = "股市行情";
    }
    std::size_t items = 0;
    for (auto _ : state) {
        const PriceFileResult prices = ReadPriceFile(file);
        const ImportPreview preview = PreviewImport(rows, prices);
        items = preview.items.size();
        benchmark::DoNotOptimize(preview.counts);
    }
    if (items != rows.size())
        state.SkipWithError("not every prediction was previewed");
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_PreviewTenYearsRowsInMemory)->Unit(benchmark::kMillisecond);

} // namespace

// 8,000 trading days of a stock from 1992 on, by the exchanges' calendar, as 通达信 exports them
// (tab-separated, a title line saying 前复权, a footer), read from the disk.
void BM_ReadEightThousandRows(benchmark::State &state)
{
    std::string text = "600036 招商银行 日线 前复权\r\n日期\t开盘\t最高\t最低\t收盘\t成交量\t成交额\r\n";
    double close = 10;
    int rows = 0;
    for (double day = COleDateTime(1992, 1, 2).m_dt; rows < 8000; ++day) {
        const COleDateTime d(day);
        const int ymd = d.GetYmd();
        if (ExchangeDays::Table().Kind(ymd) != DayKind::Trading)
            continue;
        close *= 1 + ((rows * 7919) % 41 - 20) / 1000.0;
        char line[128];
        std::snprintf(line, sizeof line, "%04d/%02d/%02d\t%.2f\t%.2f\t%.2f\t%.2f\t%d\t%.2f\r\n", d.GetYear(),
                      d.GetMonth(), d.GetDay(), close, close * 1.01, close * 0.99, close, 100000 + rows, close * 1e5);
        text += line;
        ++rows;
    }
    text += "数据来源:通达信\r\n";
    const std::string file = Folder() + "/SH#600036.txt";
    FILE *f = std::fopen(file.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    std::size_t changes = 0;
    for (auto _ : state) {
        const PriceFileResult r = ReadPriceFile(file);
        changes = static_cast<std::size_t>(std::count_if(r.days.begin(), r.days.end(), [](const PriceDay &d) { return d.has_change; }));
    }
    if (changes < 7900)
        state.SkipWithError("the days do not all have their change");
    state.counters["changes"] = static_cast<double>(changes);
}
BENCHMARK(BM_ReadEightThousandRows)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
