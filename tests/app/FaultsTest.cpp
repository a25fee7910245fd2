// The program under faults it cannot prevent: killed outright, the disk full, the backup folder
// unusable. The crash and the full disk happen in a forked child, so the test runner itself survives
// them and then starts the program again on the files the child left behind.

#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tanvel;

namespace {

// A program folder and a data home (where the backup lives), both temporary.
struct Install {
    std::string backupPath() const { return data.file("tanvel/tanvel.bak"); }
    std::string databasePath() const { return folder.file(CPredictApp::kDatabaseName); }

    // The program's start: restore from the backup, open, load.
    std::unique_ptr<CPredictApp> Start(CScriptedServices &services) const
    {
        auto app = std::make_unique<CPredictApp>(services, folder.path(), backupPath());
        app->OpenDatabase();
        return app;
    }

    TempFolder folder;
    TempFolder data;
};

// Casts a reading whose stock code tells the rows apart, and saves it.
bool SaveCode(CPredictApp &app, int code)
{
    app.SetTargetDate(COleDateTime(2011, 10, 4));
    app.SetCurrentRecord(code % 8 + 1, code / 8 % 8 + 1, code % 6 + 1, "数字起卦法",
                         "股票代码：" + std::to_string(code));
    return app.SaveCurrentRecord();
}

std::vector<std::string> Codes(const std::vector<int> &codes)
{
    std::vector<std::string> texts;
    for (int code : codes)
        texts.push_back("股票代码：" + std::to_string(code));
    return texts;
}

std::vector<std::string> LoadedCodes(const HistoryStore &history)
{
    std::vector<std::string> texts;
    for (int k = 1; k <= history.m_loaded_count; ++k)
        texts.push_back(history.m_records[static_cast<std::size_t>(k)].peihe_way);
    return texts;
}

// The orders must stay 1 … rows without gaps, whatever ended the last run.
std::vector<int> LoadedOrders(const HistoryStore &history)
{
    std::vector<int> orders;
    for (int k = 1; k <= history.m_loaded_count; ++k)
        orders.push_back(history.m_records[static_cast<std::size_t>(k)].order);
    return orders;
}

std::vector<int> OneTo(int n)
{
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 1);
    return v;
}

// Lines "key=value" that a child process reported, and how it ended.
struct ChildRun {
    std::map<std::string, std::string> said;
    int status = -1;
};

void Tell(int fd, const std::string &key, const std::string &value)
{
    const std::string line = key + "=" + value + "\n";
    [[maybe_unused]] const ssize_t n = ::write(fd, line.data(), line.size());
}

// Runs body in a forked child that reports through fd. The child never returns into the test
// runner: it leaves with _exit (or dies by a signal), so no destructor there removes the parent's
// temporary folders and no test runs twice.
ChildRun RunInChild(const std::function<void(int fd)> &body)
{
    ChildRun run;
    int fds[2];
    if (::pipe(fds) != 0)
        return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        body(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string output;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0)
            output.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);
    if (pid < 0 || ::waitpid(pid, &run.status, 0) != pid)
        run.status = -1;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        run.said[line.substr(0, eq)] = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    }
    return run;
}

bool KilledBySigkill(int status)
{
    return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool ExitedCleanly(int status)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr int kEarlier[] = {600001, 600002, 600003};

// Three rows saved by a run that ended through the exit steps.
void SaveEarlierRows(const Install &files)
{
    CScriptedServices services;
    auto app = files.Start(services);
    for (int code : kEarlier)
        ASSERT_TRUE(SaveCode(*app, code));
    app->CloseDatabase();
    ASSERT_TRUE(services.m_alerts.empty());
}

struct KillCase {
    const char *name;
    std::function<bool(CPredictApp &)> change; // what the killed run did last
    std::vector<int> codesAfter;                // the rows a new start shows
};

TEST(Faults, ChangeSurvivesSigkillRightAfterIt)
{
    const KillCase cases[] = {
        {"save", [](CPredictApp &app) { return SaveCode(app, 600004); }, {600001, 600002, 600003, 600004}},
        // The orders after a delete are renumbered lazily; a run killed before its exit must not
        // leave a gap.
        {"delete the first row", [](CPredictApp &app) { return app.DeleteRecord(1); }, {600002, 600003}},
    };
    for (const KillCase &c : cases) {
        SCOPED_TRACE(c.name);
        Install files;
        ASSERT_NO_FATAL_FAILURE(SaveEarlierRows(files));

        const ChildRun run = RunInChild([&](int fd) {
            CScriptedServices services;
            auto app = files.Start(services);
            Tell(fd, "changed", c.change(*app) ? "yes" : "no");
            ::kill(::getpid(), SIGKILL);
        });
        ASSERT_TRUE(KilledBySigkill(run.status)) << "status " << run.status;
        ASSERT_EQ(run.said.at("changed"), "yes");

        CScriptedServices services;
        auto app = files.Start(services);
        EXPECT_TRUE(services.m_alerts.empty());
        EXPECT_EQ(app->m_history.m_total_count, static_cast<int>(c.codesAfter.size()));
        EXPECT_EQ(LoadedCodes(app->m_history), Codes(c.codesAfter));
        EXPECT_EQ(LoadedOrders(app->m_history), OneTo(static_cast<int>(c.codesAfter.size())));
    }
}

TEST(Faults, FullDiskFailsTheSaveAndKeepsEveryEarlierRow)
{
    Install files;
    ASSERT_NO_FATAL_FAILURE(SaveEarlierRows(files));
    const std::string snapshot = files.data.file("backup-at-failure");
    constexpr int kMaxSaves = 500; // far more than the free space of a few pages holds
    constexpr int kFirstCode = 700000;
    constexpr int kAfterCode = 799999;

    const ChildRun run = RunInChild([&](int fd) {
        CScriptedServices services;
        auto app = files.Start(services);
        // A file-size limit just above the database binds root as well; with SIGXFSZ ignored a
        // write past it fails with EFBIG, as on a full disk.
        std::error_code ec;
        const auto size = std::filesystem::file_size(files.databasePath(), ec);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit full = old;
        full.rlim_cur = static_cast<rlim_t>(size + 1);
        ::signal(SIGXFSZ, SIG_IGN);
        if (ec || ::setrlimit(RLIMIT_FSIZE, &full) != 0) {
            Tell(fd, "limit", "not set");
            return;
        }
        int saved = 0;
        while (saved < kMaxSaves && SaveCode(*app, kFirstCode + saved))
            ++saved;
        Tell(fd, "saved", std::to_string(saved));
        std::string alerts;
        for (const std::string &a : services.m_alerts)
            alerts += a + ";";
        Tell(fd, "alerts", alerts);
        Tell(fd, "count", std::to_string(app->m_history.m_total_count));
        // The backup as the failed save left it (no bigger than the database, so within the limit).
        std::filesystem::copy_file(files.backupPath(), snapshot, ec);
        Tell(fd, "snapshot", ec ? ec.message() : "taken");

        // Room again: the same connection saves, so the failure left no transaction behind.
        ::setrlimit(RLIMIT_FSIZE, &old);
        Tell(fd, "after", SaveCode(*app, kAfterCode) ? "saved" : "failed");
    });
    ASSERT_TRUE(ExitedCleanly(run.status)) << "status " << run.status;
    ASSERT_EQ(run.said.count("limit"), 0u);
    const int saved = std::stoi(run.said.at("saved"));
    ASSERT_LT(saved, kMaxSaves) << "the disk never filled";
    EXPECT_EQ(run.said.at("alerts"), "保存失败!;");
    const int rows = static_cast<int>(std::size(kEarlier)) + saved;
    EXPECT_EQ(run.said.at("count"), std::to_string(rows));
    EXPECT_EQ(run.said.at("after"), "saved");

    std::vector<int> codes(std::begin(kEarlier), std::end(kEarlier));
    for (int i = 0; i < saved; ++i)
        codes.push_back(kFirstCode + i);

    // The backup is whole and holds every row saved before the failure.
    ASSERT_EQ(run.said.at("snapshot"), "taken");
    EXPECT_TRUE(HistoryStore::IsUsableFile(snapshot));
    {
        std::vector<std::string> alerts;
        HistoryStore backup([&alerts](const std::string &text) { alerts.push_back(text); });
        ASSERT_TRUE(backup.Open(snapshot));
        backup.LoadHistory();
        EXPECT_EQ(backup.m_total_count, rows);
        EXPECT_EQ(LoadedCodes(backup), Codes(codes));
        EXPECT_TRUE(alerts.empty());
    }

    // A new start has them all, the row saved once there was room again last.
    codes.push_back(kAfterCode);
    CScriptedServices services;
    auto app = files.Start(services);
    EXPECT_TRUE(services.m_alerts.empty());
    EXPECT_EQ(app->m_history.m_total_count, rows + 1);
    EXPECT_EQ(LoadedCodes(app->m_history), Codes(codes));
    EXPECT_EQ(LoadedOrders(app->m_history), OneTo(rows + 1));
}

struct BlockedBackup {
    const char *name;
    std::function<void(const Install &)> block; // makes the backup path unwritable, even for root
    std::function<bool(const Install &)> unchanged;
};

TEST(Faults, UnwritableBackupFolderDoesNotStopTheExit)
{
    const BlockedBackup cases[] = {
        {"its folder is a file",
         [](const Install &f) { std::ofstream(f.data.file("tanvel")) << "not a folder"; },
         [](const Install &f) {
             std::ifstream in(f.data.file("tanvel"));
             return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == "not a folder";
         }},
        {"its name is a folder",
         [](const Install &f) { std::filesystem::create_directories(f.backupPath() + "/kept"); },
         [](const Install &f) { return std::filesystem::is_directory(f.backupPath() + "/kept"); }},
    };
    for (const BlockedBackup &c : cases) {
        SCOPED_TRACE(c.name);
        Install files;
        c.block(files);
        {
            CScriptedServices services;
            auto app = files.Start(services);
            ASSERT_TRUE(SaveCode(*app, 600001)); // saved locally though its backup fails
            app->CloseDatabase();
            EXPECT_FALSE(app->m_history.IsOpen());
            EXPECT_TRUE(services.m_alerts.empty()) << "a failed backup is ignored";
        }
        EXPECT_TRUE(c.unchanged(files));
        EXPECT_TRUE(HistoryStore::IsUsableFile(files.databasePath()));

        CScriptedServices services;
        auto app = files.Start(services);
        EXPECT_TRUE(services.m_alerts.empty());
        EXPECT_EQ(LoadedCodes(app->m_history), Codes({600001}));
    }
}

} // namespace
