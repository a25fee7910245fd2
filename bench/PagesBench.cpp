// What the user waits for on the journal's pages, with the program's own pages on the offscreen
// platform (run from the program's folder, whose pictures they paint):
//   BM_StatisticsPageFirst   the statistics page opened and painted over 100,000 predictions with
//                            outcomes, the first time in a run;
//   BM_StatisticsPage        the same, opened again (as after a visit to another page);
//   BM_ImportPreview/50000   an import of a file that touches 50,000 predictions: the file read,
//                            the preview dialog built and painted, then OK (the writes in one
//                            transaction and the backup). Counters: MB_peak, the most memory it
//                            took beyond what the program held before; MB_kept, what it still
//                            holds once the dialog is gone.
// Goals: the statistics page under 50 ms; the preview and write under 300 ms and 30 MB.

#include "BenchRows.h"
#include "journal/CImportPreviewDlg.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "journal/CUseJournalDlg.h"
#include "journal/ImportWrites.h"
#include "journal/JournalImport.h"
#include "prices/PriceFile.h"
#include "ProgramSetup.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

using namespace tanvel;

namespace {

// A temporary folder for the run's data, removed at exit.
const std::string &Folder()
{
    static const struct Temporary {
        Temporary()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "tanvel-pages-bench-XXXXXX").string();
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

long StatusKb(const char *field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// The peak is counted afresh from now on (the kernel's own reset of VmHWM).
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A program of its own: the application object over a data folder holding a database of
// predictions, the first `outcomes` of them with an outcome.
struct Program {
    Program(const std::string &name, int predictions, int outcomes, bool allMarket)
    {
        const std::string data = Folder() + "/" + name;
        std::error_code ec;
        std::filesystem::remove_all(data, ec); // a fresh program each round
        std::filesystem::create_directories(data + "/backup");
        {
            HistoryStore store([](const std::string &) {});
            store.Open(CPredictApp::DatabasePath(data));
            AddPredictions(store, predictions, allMarket);
            if (outcomes > 0)
                AddOutcomes(store, outcomes);
        }
        app = std::make_unique<CPredictApp>(services, QDir::currentPath().toStdString(), data + "/backup/tanvel.bak",
                                            data);
        app->OpenDatabase();
    }
    CScriptedServices services;
    std::unique_ptr<CPredictApp> app;
};

void BM_StatisticsPageFirst(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Program program("stats-first", 100000, 100000, false);
        state.ResumeTiming();
        CUseJournalDlg page(*program.app, nullptr);
        page.grab();
        state.PauseTiming();
        if (page.stats().count != 100000)
            state.SkipWithError("not every outcome was read");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StatisticsPageFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StatisticsPage(benchmark::State &state)
{
    Program program("stats", 100000, 100000, false);
    { CUseJournalDlg first(*program.app, nullptr); }
    for (auto _ : state) {
        CUseJournalDlg page(*program.app, nullptr);
        page.grab();
    }
}
BENCHMARK(BM_StatisticsPage)->Unit(benchmark::kMillisecond);

// A data site's CSV of ten years of trading days, newest first.
std::string TenYearFile()
{
    const std::string path = Folder() + "/ten-years.csv";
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
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void BM_ImportPreview(benchmark::State &state)
{
    const int predictions = static_cast<int>(state.range(0));
    const std::string file = TenYearFile();
    double peak = 0, kept = 0, before = 0;
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Program program("import", predictions, 0, true);
        malloc_trim(0);
        before = static_cast<double>(StatusKb("VmRSS:"));
        ResetPeak();
        state.ResumeTiming();
        {
            std::vector<ImportRow> rows;
            program.app->m_journal.ReadImportRows(rows);
            ExchangeDays calendar;
            std::vector<CalendarEvidence> evidence;
            if (program.app->m_journal.ReadCalendarEvidence(evidence))
                calendar.Learn(evidence);
            PriceFileResult prices = ReadPriceFile(file, calendar);
            CImportPreviewDlg dlg(rows, prices, calendar, QStringLiteral("ten-years.csv"));
            dlg.grab();
            program.app->m_journal.AddCalendarEvidence(prices.calendar_evidence);
            written = program.app->ImportOutcomes(ImportWrites(dlg.preview(), dlg.Ticked()), "ten-years.csv");
        }
        malloc_trim(0); // as the page does once the import is done
        state.PauseTiming();
        peak = static_cast<double>(StatusKb("VmHWM:")) - before;
        kept = static_cast<double>(StatusKb("VmRSS:")) - before;
        state.ResumeTiming();
    }
    if (written <= 0)
        state.SkipWithError("nothing was written");
    state.counters["written"] = written;
    state.counters["MB_peak"] = peak / 1024;
    state.counters["MB_kept"] = kept / 1024;
    state.counters["MB_before"] = before / 1024;
}
BENCHMARK(BM_ImportPreview)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    InstallProgramFonts();
    {
        // The main window has drawn its texts before any of these opens: the font database is
        // loaded by then, and a page's first open does not pay for it.
        QLabel shown(QStringLiteral("开始预测 以往预测 结果统计"));
        shown.grab();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
