// The program under faults it cannot prevent: killed outright, the disk full, the backup folder
// unusable, a crash in the middle of a transaction, two copies of the program, a folder it may not
// write. The crash and the full disk happen in a forked child, so the test runner itself survives
// them and then starts the program again on the files the child left behind.

#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "ChildRun.h"
#include "DamagedFiles.h"
#include "DatabaseFiles.h"
#include "HistoryRows.h"
#include "KeptNotices.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "TestLocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <sstream>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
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

// How often the user was told that the backup could not be written.
int BackupNotices(const CScriptedServices &services)
{
    const std::string head = std::string(CPredictApp::kBackupFailed).substr(0, 20);
    return static_cast<int>(std::count_if(services.m_questions.begin(), services.m_questions.end(),
                                          [&](const std::string &q) { return q.starts_with(head); }));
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
            EXPECT_TRUE(services.m_alerts.empty());
            EXPECT_EQ(BackupNotices(services), 1) << "told once, in the program's own dialog";
        }
        EXPECT_TRUE(c.unchanged(files));
        EXPECT_TRUE(HistoryStore::IsUsableFile(files.databasePath()));

        CScriptedServices services;
        auto app = files.Start(services);
        EXPECT_TRUE(services.m_alerts.empty());
        EXPECT_EQ(LoadedCodes(app->m_history), Codes({600001}));
    }
}

// A start as the program makes it.
std::unique_ptr<CPredictApp> StartAt(CScriptedServices &services, const std::string &programFolder,
                                     const DataLocations &where)
{
    auto app = std::make_unique<CPredictApp>(services, programFolder, where);
    app->OpenDatabase();
    return app;
}

std::string Joined(const std::vector<std::string> &texts)
{
    std::string all;
    for (const std::string &t : texts)
        all += t + ";";
    return all;
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

// Saves the codes in one run that ends through the exit steps; returns the questions asked.
std::vector<std::string> SaveRun(const std::string &programFolder, const DataLocations &where,
                                 const std::vector<int> &codes)
{
    CScriptedServices services;
    auto app = StartAt(services, programFolder, where);
    for (int code : codes)
        EXPECT_TRUE(SaveCode(*app, code));
    app->CloseDatabase();
    EXPECT_TRUE(services.m_alerts.empty());
    return services.m_questions;
}

std::vector<std::string> CodesAtStart(const std::string &programFolder, const DataLocations &where)
{
    CScriptedServices services;
    auto app = StartAt(services, programFolder, where);
    return LoadedCodes(app->m_history);
}

bool HasTemporaryCopy(const std::string &folder)
{
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().filename().string().starts_with(".tanvel"))
            return true;
    return false;
}

// Runs body in a child that has a user's rights, not root's, and owns the given folders, so that
// file permissions bind it as they bind any user. Without root the child keeps the test's user.
ChildRun RunAsUser(const std::vector<std::string> &owned, const std::function<void(int fd)> &body)
{
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0)
        for (const std::string &folder : owned) {
            [[maybe_unused]] int rc = ::lchown(folder.c_str(), kNobody, kNobody);
            for (const auto &e : std::filesystem::recursive_directory_iterator(folder))
                rc = ::lchown(e.path().c_str(), kNobody, kNobody);
        }
    return RunInChild([&](int fd) {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            Tell(fd, "user", "not changed");
            return;
        }
        body(fd);
    });
}

TEST(Faults, RowSavedWhileTheBackupFolderIsReadOnlySurvivesARestart)
{
    TempFolder program, home;
    std::filesystem::create_directories(home.file("tanvel/backup"));
    const DataLocations where = LocationsFor(program.path(), home.path());
    const std::string backupFolder = std::filesystem::path(where.backupPath).parent_path().string();
    const ChildRun run = RunAsUser({program.path(), home.path()}, [&](int fd) {
        Tell(fd, "first", std::to_string(SaveRun(program.path(), where, {600001, 600002, 600003}).size()));
        // The backup was written; then its folder no longer takes writes.
        ::chmod(backupFolder.c_str(), 0555);
        {
            CScriptedServices services;
            auto app = StartAt(services, program.path(), where);
            const bool saved = SaveCode(*app, 600004) && SaveCode(*app, 600005);
            Tell(fd, "saved", saved ? "yes" : "no");
            app->CloseDatabase();
            Tell(fd, "notices", std::to_string(BackupNotices(services)));
            Tell(fd, "alerts", Joined(services.m_alerts));
        }
        Tell(fd, "restart", Joined(CodesAtStart(program.path(), where)));
    });
    ASSERT_TRUE(ExitedCleanly(run.status)) << "status " << run.status;
    ASSERT_EQ(run.said.count("user"), 0u);
    EXPECT_EQ(run.said.at("first"), "0"); // nothing to tell while the backup works
    EXPECT_EQ(run.said.at("saved"), "yes");
    EXPECT_EQ(run.said.at("notices"), "1");
    EXPECT_EQ(run.said.at("alerts"), "");
    EXPECT_EQ(run.said.at("restart"), Joined(Codes(Range(600001, 600005))));

    // The folder takes writes again: the next start catches the backup up.
    ::chmod(backupFolder.c_str(), 0755);
    EXPECT_EQ(CodesAtStart(program.path(), where), Codes(Range(600001, 600005)));
    EXPECT_EQ(HistoryStore::Inspect(where.backupPath, false).rows, 5);
}

// A disk of its own for the program's and the user's files, mounted by root.
class SmallDisk {
public:
    explicit SmallDisk(const char *size)
    {
        const std::string options = std::string("size=") + size + ",mode=0700";
        m_mounted = ::geteuid() == 0 && ::mount("tmpfs", m_folder.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
        m_error = m_mounted ? std::string() : std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    const std::string &error() const { return m_error; }
    std::string file(const std::string &name) const { return m_folder.file(name); }
    long long freeBytes() const
    {
        struct statvfs s {};
        return ::statvfs(m_folder.path().c_str(), &s) == 0 ? static_cast<long long>(s.f_bavail) * s.f_frsize : -1;
    }

private:
    TempFolder m_folder;
    bool m_mounted = false;
    std::string m_error;
};

TEST(Faults, RowSavedWithTwentyKilobytesFreeSurvivesARestart)
{
    SmallDisk disk("2m");
    if (!disk.mounted())
        GTEST_SKIP() << "no disk of its own could be mounted (root only): " << disk.error();
    const std::string program = disk.file("program");
    std::filesystem::create_directories(program);
    const DataLocations where = LocationsFor(program, disk.file("home"));
    {
        CScriptedServices services;
        auto app = StartAt(services, program, where);
        ASSERT_TRUE(AddHistoryRows(app->databasePath(), 600)); // a database far larger than the free room
        app->LoadHistory();
        app->CloseDatabase();
        ASSERT_TRUE(services.m_questions.empty());
    }
    ASSERT_GT(std::filesystem::file_size(where.dataFolder + "/tanvel.mdb"), 40u * 1024);

    const std::string filler = disk.file("filler");
    {
        const int fd = ::open(filler.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::posix_fallocate(fd, 0, disk.freeBytes() - 20 * 1024), 0);
        ::close(fd);
    }
    ASSERT_LE(disk.freeBytes(), 20 * 1024);
    {
        CScriptedServices services;
        auto app = StartAt(services, program, where);
        EXPECT_TRUE(services.m_questions.empty()) << "the backup was in step";
        ASSERT_TRUE(SaveCode(*app, 600001)) << "the row fits";
        EXPECT_EQ(BackupNotices(services), 1) << "the backup did not";
        EXPECT_TRUE(services.m_alerts.empty());
        app->CloseDatabase();
        EXPECT_EQ(BackupNotices(services), 1);
        EXPECT_FALSE(HasTemporaryCopy(std::filesystem::path(where.backupPath).parent_path()));
    }
    EXPECT_EQ(HistoryStore::Inspect(where.backupPath, false).rows, 600); // the older backup is whole

    // The restart keeps the newer database, with room or without.
    CScriptedServices services;
    auto app = StartAt(services, program, where);
    EXPECT_EQ(app->m_history.m_total_count, 601);
    EXPECT_EQ(app->m_history.m_records[static_cast<std::size_t>(app->m_history.m_loaded_count)].peihe_way,
              "股票代码：600001");
    app.reset();
    std::filesystem::remove(filler);
    app = StartAt(services, program, where);
    EXPECT_EQ(app->m_history.m_total_count, 601);
    EXPECT_EQ(HistoryStore::Inspect(where.backupPath, false).rows, 601); // caught up
}

// The copy to the backup is killed after its temporary file was written, before the rename.
class KilledBeforeTheRename : public CScriptedServices {
public:
    explicit KilledBeforeTheRename(const std::string &backup) : m_backup(IncomingBackupPath(backup)) {}
    bool copyFile(const std::string &from, const std::string &to) override
    {
        if (to == m_backup) {
            const std::filesystem::path target(to);
            std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
            const int fd = ::mkstemp(temp.data());
            std::ifstream in(from, std::ios::binary);
            const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (fd >= 0 && ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()))
                ::fsync(fd);
            ::kill(::getpid(), SIGKILL);
        }
        return CScriptedServices::copyFile(from, to);
    }

private:
    std::string m_backup;
};

TEST(Faults, KillBetweenCommitAndBackupRenameKeepsTheRow)
{
    TempFolder program, home;
    const DataLocations where = LocationsFor(program.path(), home.path());
    SaveRun(program.path(), where, {600001, 600002, 600003});
    const ChildRun run = RunInChild([&](int fd) {
        KilledBeforeTheRename services(where.backupPath);
        auto app = StartAt(services, program.path(), where);
        Tell(fd, "started", "yes");
        SaveCode(*app, 600004);
    });
    ASSERT_TRUE(KilledBySigkill(run.status)) << "status " << run.status;
    ASSERT_EQ(run.said.at("started"), "yes");
    const std::string backupFolder = std::filesystem::path(where.backupPath).parent_path().string();
    ASSERT_TRUE(HasTemporaryCopy(backupFolder));

    CScriptedServices services;
    auto app = StartAt(services, program.path(), where);
    EXPECT_EQ(LoadedCodes(app->m_history), Codes(Range(600001, 600004)));
    EXPECT_TRUE(services.m_alerts.empty());
    EXPECT_TRUE(services.m_questions.empty());
    EXPECT_FALSE(HasTemporaryCopy(backupFolder)) << "the leftover is removed";
    EXPECT_EQ(HistoryStore::Inspect(where.backupPath, false).rows, 4);
}

// What a raw look at the file says: its row count and whether it is whole.
struct RawLook {
    long long rows = -1;
    long long outcomes = -1;
    std::string integrity;
};

RawLook LookInto(const std::string &path)
{
    RawLook look;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_key(db, HistoryStore::kKey, 11) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM data_history", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            look.rows = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM data_outcome", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            look.outcomes = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            look.integrity = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return look;
}

// A large delete, its pages spilled into the file, killed before its commit: the database is left
// with a hot journal beside it.
void LeaveHotJournal(const std::string &database)
{
    const ChildRun run = RunInChild([&](int fd) {
        sqlite3 *db = nullptr;
        const bool begun = sqlite3_open(database.c_str(), &db) == SQLITE_OK &&
                           sqlite3_key(db, HistoryStore::kKey, 11) == SQLITE_OK &&
                           sqlite3_exec(db, "PRAGMA cache_size = 8; BEGIN; DELETE FROM data_history WHERE id > 9",
                                        nullptr, nullptr, nullptr) == SQLITE_OK;
        Tell(fd, "begun", begun ? "yes" : "no");
        ::kill(::getpid(), SIGKILL);
    });
    ASSERT_TRUE(KilledBySigkill(run.status)) << "status " << run.status;
    ASSERT_EQ(run.said.at("begun"), "yes");
    const std::string journal = database + "-journal";
    ASSERT_TRUE(std::filesystem::exists(journal));
    ASSERT_GT(std::filesystem::file_size(journal), 0u);
}

TEST(Faults, HotJournalIsNeverPlayedIntoARestoredFile)
{
    const struct {
        const char *name;
        bool removeDatabase; // the database is gone, its journal left behind
        int rowsAfter;
    } cases[] = {
        {"beside an older backup", false, 6000},
        {"the database gone, its journal left", true, 3000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Install files;
        {
            CScriptedServices services;
            auto app = files.Start(services);
            ASSERT_TRUE(AddHistoryRows(files.databasePath(), 3000));
            app->CloseDatabase(); // the backup: 3,000 rows
        }
        ASSERT_TRUE(AddHistoryRows(files.databasePath(), 3000));

        ASSERT_NO_FATAL_FAILURE(LeaveHotJournal(files.databasePath()));
        const std::string journal = files.databasePath() + "-journal";
        if (c.removeDatabase)
            std::filesystem::remove(files.databasePath());

        CScriptedServices services;
        auto app = files.Start(services);
        EXPECT_TRUE(services.m_alerts.empty());
        EXPECT_EQ(app->m_history.m_total_count, c.rowsAfter);
        EXPECT_FALSE(std::filesystem::exists(journal));
        const RawLook look = LookInto(files.databasePath());
        EXPECT_EQ(look.rows, c.rowsAfter) << "the counted rows are the rows there are";
        EXPECT_EQ(look.integrity, "ok");
        ASSERT_TRUE(app->DeleteRecord(1));
        EXPECT_EQ(app->m_history.m_total_count, c.rowsAfter - 1);
        EXPECT_EQ(LookInto(files.databasePath()).rows, c.rowsAfter - 1);
    }
}

TEST(Faults, TwoProgramFoldersWithOneDataHomeKeepTheirOwnHistory)
{
    TempFolder a, b, c, home;
    const DataLocations atA = LocationsFor(a.path(), home.path());
    const DataLocations atB = LocationsFor(b.path(), home.path());
    SaveRun(b.path(), atB, Range(700001, 700007));
    SaveRun(a.path(), atA, Range(600001, 600003));
    EXPECT_EQ(CodesAtStart(b.path(), atB), Codes(Range(700001, 700007)));
    EXPECT_EQ(CodesAtStart(a.path(), atA), Codes(Range(600001, 600003)));

    // B unpacked afresh in its place gets its own history back; a new copy gets none.
    std::filesystem::remove(b.file(CPredictApp::kDatabaseName));
    EXPECT_EQ(CodesAtStart(b.path(), atB), Codes(Range(700001, 700007)));
    EXPECT_EQ(CodesAtStart(c.path(), LocationsFor(c.path(), home.path())), Codes({}));
}

// The one backup of earlier versions names no folder: it is offered to a folder that holds nothing,
// beside the other folders' backups, and taken in only when chosen; it stays for the next.
TEST(Faults, EarlierVersionsBackupIsOfferedOnlyWhereNothingIsSaved)
{
    TempFolder a, b, c, home;
    const DataLocations atA = LocationsFor(a.path(), home.path());
    SaveRun(a.path(), atA, {600001});
    std::filesystem::copy_file(std::string(TANVEL_TEST_DATA) + "/earlier-version.mdb", atA.oldBackupPath);

    {
        CScriptedServices services;
        auto app = StartAt(services, a.path(), atA);
        EXPECT_EQ(LoadedCodes(app->m_history), Codes({600001})) << "a folder with rows keeps them";
        EXPECT_TRUE(services.m_copy_offers.empty()) << "and is offered nothing";
    }

    const DataLocations atB = LocationsFor(b.path(), home.path());
    CScriptedServices services;
    services.m_copy_answers = {1};
    auto app = StartAt(services, b.path(), atB);
    ASSERT_EQ(services.m_copy_offers.size(), 1u);
    ASSERT_EQ(services.m_copy_offers[0].size(), 2u) << "A's backup and the earlier versions' one";
    EXPECT_EQ(services.m_copy_offers[0][0].folder, a.path()) << "the newest first";
    const CServices::CopyChoice &old = services.m_copy_offers[0][1];
    EXPECT_EQ(old.file, atB.oldBackupPath);
    EXPECT_EQ(old.folder, "") << "it names no folder";
    EXPECT_EQ(old.rows, 3);
    ASSERT_EQ(app->m_history.m_total_count, 3);
    EXPECT_EQ(app->m_history.m_records[1].zhu_gua, "乾");
    EXPECT_EQ(app->m_history.m_records[3].order, 3);
    EXPECT_TRUE(std::filesystem::exists(atB.oldBackupPath)) << "nothing taken away";
    app->CloseDatabase();
    EXPECT_EQ(HistoryStore::Inspect(atB.backupPath, false).rows, 3);

    EXPECT_EQ(CodesAtStart(c.path(), LocationsFor(c.path(), home.path())), Codes({})) << "none chosen: none taken";
}

// A disk that is full where the database lives but not where the backup lives (the program on a
// small stick, the home on the big disk): every copy into the data folder fails.
class DataFolderFull : public CScriptedServices {
public:
    explicit DataFolderFull(std::string folder) : m_folder(std::move(folder)) {}
    bool copyFile(const std::string &from, const std::string &to) override
    {
        if (std::filesystem::path(to).parent_path() == m_folder) {
            m_copies.push_back(from + " -> " + to);
            return false;
        }
        return CScriptedServices::copyFile(from, to);
    }

private:
    std::string m_folder;
};

// A copy at start that finds no room must not leave a new, empty database that hides the history.
// The first copy from the program's folder fails and leaves the store closed; the backup's rows
// need no copy at all: they are taken into the new database row by row.
TEST(Faults, CopyAtStartThatFindsNoRoomNeverCostsTheHistory)
{
    const struct {
        const char *name;
        bool readOnlyProgram; // the history comes from the program's folder, not from the backup
    } cases[] = {{"the backup's rows taken in", false}, {"the first copy from the program folder", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder program, home;
        SaveRun(program.path(), LocationsFor(program.path(), home.path()), {600001, 600002, 600003});
        const DataLocations where =
            c.readOnlyProgram ? InDataHome(program.path(), home.path()) : LocationsFor(program.path(), home.path());
        if (!c.readOnlyProgram) // unpacked afresh in its place
            std::filesystem::remove(program.file(CPredictApp::kDatabaseName));
        {
            DataFolderFull services(where.dataFolder);
            auto app = StartAt(services, program.path(), where);
            if (c.readOnlyProgram) {
                ASSERT_FALSE(services.m_alerts.empty());
                EXPECT_EQ(services.m_alerts.front(), CPredictApp::kConnectFailed);
                EXPECT_FALSE(SaveCode(*app, 600004)) << "no save is reported that is not kept";
            } else {
                EXPECT_TRUE(services.m_alerts.empty());
                EXPECT_EQ(LoadedCodes(app->m_history), Codes({600001, 600002, 600003}));
            }
            app->CloseDatabase();
        }
        EXPECT_EQ(CodesAtStart(program.path(), where), Codes({600001, 600002, 600003}));
    }
}

// A file written before the change counter existed starts counting at 0 with its rows in it, and
// so does its backup. A fresh database beside that backup (a run without a home, then one with it)
// gets the rows back, and its first save does not replace them.
TEST(Faults, FreshDatabaseBesideTheBackupOfAnUpgradedFileGetsTheRowsBack)
{
    Install files;
    {
        HistoryStore store([](const std::string &) {});
        ASSERT_TRUE(store.Open(files.databasePath()));
    }
    ASSERT_TRUE(AddHistoryRows(files.databasePath(), 3));
    {
        sqlite3 *db = nullptr; // as the version before the counter wrote it
        ASSERT_EQ(sqlite3_open(files.databasePath().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_key(db, HistoryStore::kKey, 11), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "DROP TRIGGER history_changed_by_insert; DROP TRIGGER history_changed_by_delete;"
                               "DROP TRIGGER history_changed_by_update; DROP TABLE history_changes;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    {
        CScriptedServices services;
        auto app = files.Start(services);
        ASSERT_EQ(app->m_history.m_total_count, 3);
        app->CloseDatabase();
    }
    const HistoryStore::FileState upgraded = HistoryStore::Inspect(files.backupPath(), false);
    EXPECT_EQ(upgraded.rows, 3);
    EXPECT_EQ(upgraded.changes, 0);
    std::filesystem::remove(files.databasePath()); // unpacked afresh
    {
        CScriptedServices services;
        CPredictApp app(services, files.folder.path(), ""); // no home: no backup seen
        app.OpenDatabase();
        app.CloseDatabase();
    }
    CScriptedServices services;
    auto app = files.Start(services);
    EXPECT_EQ(app->m_history.m_total_count, 3);
    ASSERT_TRUE(SaveCode(*app, 600001));
    app->CloseDatabase();
    EXPECT_EQ(HistoryStore::Inspect(files.backupPath(), false).rows, 4);
}

// A crash left a hot journal in the data home, then the user removed the database beside it (and
// its backup). The program folder's rows brought along must not have that journal played into them.
TEST(Faults, FirstCopyFromTheProgramFolderNeverTakesAStaleJournal)
{
    TempFolder program, home;
    SaveRun(program.path(), LocationsFor(program.path(), home.path()), {600001, 600002, 600003});
    const DataLocations where = InDataHome(program.path(), home.path());
    const std::string database = CPredictApp::DatabasePath(where.dataFolder);
    {
        HistoryStore store([](const std::string &) {});
        ASSERT_TRUE(store.Open(database));
    }
    ASSERT_TRUE(AddHistoryRows(database, 3000));
    ASSERT_NO_FATAL_FAILURE(LeaveHotJournal(database));
    std::filesystem::remove(database);

    CScriptedServices services;
    auto app = StartAt(services, program.path(), where);
    EXPECT_TRUE(services.m_alerts.empty());
    EXPECT_EQ(LoadedCodes(app->m_history), Codes({600001, 600002, 600003}));
    EXPECT_EQ(LookInto(database).integrity, "ok");
}

// An earlier version opened an empty database of its own in the data home beside a read-only
// program folder (and backed it up), hiding the rows beside the program. They come along now; a
// data home whose own database or backup holds rows keeps them, and is offered the program
// folder's, another database.
TEST(Faults, RowsHiddenByAnEmptyDataHomeDatabaseComeAlong)
{
    const struct {
        const char *name;
        std::vector<int> ownRows; // saved in the data home before
        bool ownRowsOnlyInTheBackup;
        std::vector<int> seen;
    } cases[] = {
        {"an empty database and backup", {}, false, {600001, 600002, 600003}},
        {"rows of its own", {700001}, false, {700001}},
        {"rows of its own in the backup only", {700001}, true, {700001}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder program, home;
        SaveRun(program.path(), LocationsFor(program.path(), home.path()), {600001, 600002, 600003});
        const DataLocations where = InDataHome(program.path(), home.path());
        const std::string database = CPredictApp::DatabasePath(where.dataFolder);
        {
            HistoryStore store([](const std::string &) {});
            ASSERT_TRUE(store.Open(database));
        }
        if (!c.ownRows.empty()) {
            ASSERT_TRUE(AddHistoryRows(database, static_cast<int>(c.ownRows.size())));
        }
        ASSERT_TRUE(AtomicCopyFile(database, where.backupPath));
        if (c.ownRowsOnlyInTheBackup) {
            std::filesystem::remove(database);
            HistoryStore store([](const std::string &) {});
            ASSERT_TRUE(store.Open(database));
        }
        CScriptedServices services;
        services.m_answers = {2}; // the program folder's database, another one, is not taken in
        auto app = StartAt(services, program.path(), where);
        EXPECT_TRUE(services.m_alerts.empty());
        EXPECT_EQ(app->m_history.m_total_count, static_cast<int>(c.seen.size()));
        if (c.ownRows.empty()) { // rows written straight into the file carry no stock code
            EXPECT_EQ(LoadedCodes(app->m_history), Codes(c.seen));
        } else {
            ASSERT_FALSE(services.m_questions.empty());
            EXPECT_NE(services.m_questions.back().find(CPredictApp::DatabasePath(program.path())), std::string::npos)
                << "offered, with its path: " << services.m_questions.back();
        }
        app->CloseDatabase();
        EXPECT_EQ(HistoryStore::Inspect(where.backupPath, false).rows, static_cast<long long>(c.seen.size()));
    }
}

// An empty database beside a read-only program is nothing to bring along: the old backup of earlier
// versions is still offered to the new data home.
TEST(Faults, EmptyProgramDatabaseDoesNotStopTheOldBackupBeingOffered)
{
    TempFolder program, home;
    {
        HistoryStore store([](const std::string &) {});
        ASSERT_TRUE(store.Open(program.file(CPredictApp::kDatabaseName)));
    }
    const DataLocations where = InDataHome(program.path(), home.path());
    std::filesystem::create_directories(std::filesystem::path(where.oldBackupPath).parent_path());
    std::filesystem::copy_file(std::string(TANVEL_TEST_DATA) + "/earlier-version.mdb", where.oldBackupPath);
    CScriptedServices services;
    services.m_copy_answers = {0};
    auto app = StartAt(services, program.path(), where);
    ASSERT_EQ(services.m_copy_offers.size(), 1u);
    EXPECT_EQ(services.m_copy_offers[0].size(), 1u);
    EXPECT_EQ(app->m_history.m_total_count, 3);
}

TEST(Faults, ReadOnlyProgramFolderBringsItsRowsAlong)
{
    TempFolder program, home;
    SaveRun(program.path(), LocationsFor(program.path(), home.path()), {600001, 600002, 600003});
    std::filesystem::permissions(program.path(), std::filesystem::perms(0755));
    const ChildRun run = RunAsUser({home.path()}, [&](int fd) {
        if (::access(program.path().c_str(), W_OK) == 0) {
            ::chmod(program.path().c_str(), 0555); // a user without root's rights
        }
        const DataLocations where = LocationsFor(program.path(), home.path());
        Tell(fd, "data", where.dataFolder);
        CScriptedServices services;
        auto app = StartAt(services, program.path(), where);
        Tell(fd, "first", Joined(LoadedCodes(app->m_history)));
        Tell(fd, "saved", SaveCode(*app, 600004) ? "yes" : "no");
        app->CloseDatabase();
        Tell(fd, "questions", Joined(services.m_questions));
        Tell(fd, "restart", Joined(CodesAtStart(program.path(), where)));
    });
    ::chmod(program.path().c_str(), 0755);
    ASSERT_TRUE(ExitedCleanly(run.status)) << "status " << run.status;
    ASSERT_EQ(run.said.count("user"), 0u);
    EXPECT_EQ(run.said.at("data"), home.file("tanvel"));
    EXPECT_EQ(run.said.at("first"), Joined(Codes({600001, 600002, 600003})));
    EXPECT_EQ(run.said.at("saved"), "yes");
    EXPECT_EQ(run.said.at("questions"), "");
    EXPECT_EQ(run.said.at("restart"), Joined(Codes(Range(600001, 600004))));
    EXPECT_EQ(HistoryStore::Inspect(program.file(CPredictApp::kDatabaseName), false).rows, 3); // left as it was
}

TEST(Faults, ReadOnlyDatabaseFileIsReportedAtStart)
{
    TempFolder program, home;
    const DataLocations where = LocationsFor(program.path(), home.path());
    SaveRun(program.path(), where, {600001});
    const std::string database = program.file(CPredictApp::kDatabaseName);
    const ChildRun run = RunAsUser({program.path(), home.path()}, [&](int fd) {
        ::chmod(database.c_str(), 0444);
        CScriptedServices services;
        auto app = StartAt(services, program.path(), where);
        Tell(fd, "questions", Joined(services.m_questions));
        Tell(fd, "rows", std::to_string(app->m_history.m_total_count));
        Tell(fd, "saved", SaveCode(*app, 600002) ? "yes" : "no");
        Tell(fd, "alerts", Joined(services.m_alerts));
    });
    ASSERT_TRUE(ExitedCleanly(run.status)) << "status " << run.status;
    ASSERT_EQ(run.said.count("user"), 0u);
    std::string notice = CPredictApp::kReadOnly;
    notice.replace(notice.find("%1"), 2, database);
    EXPECT_EQ(run.said.at("questions"), notice + ";");
    EXPECT_EQ(run.said.at("rows"), "1");
    EXPECT_EQ(run.said.at("saved"), "no");
    EXPECT_EQ(run.said.at("alerts"), "保存失败!;");
}

TEST(Faults, WithoutAHomeThereIsNoBackupAndTheUserIsToldOnce)
{
    TempFolder program;
    DataLocations where;
    {
        const ScopedEnv xdg("XDG_DATA_HOME", nullptr), home("HOME", nullptr);
        where = ChooseDataLocations(program.path());
    }
    ASSERT_EQ(where.backupPath, "");
    CScriptedServices services;
    auto app = StartAt(services, program.path(), where);
    ASSERT_TRUE(SaveCode(*app, 600001));
    app->CloseDatabase();
    EXPECT_EQ(services.m_questions, (std::vector<std::string>{CPredictApp::kNoBackup}));
    EXPECT_TRUE(services.m_copies.empty());
    EXPECT_EQ(CodesAtStart(program.path(), where), Codes({600001}));
}

// The name a file kept aside gets at the scripted services' time.
std::string Aside(const std::string &path)
{
    const std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + "-20111004-102547" + p.extension().string())).string();
}

// Rows written straight into the database, the first `outcomes` of them with an outcome (one
// change each), with no backup: the next exit of the program makes it.
void AddRowsWithOutcomes(const std::string &database, int rows, int outcomes)
{
    HistoryStore store([](const std::string &) {});
    ASSERT_TRUE(store.Open(database));
    ASSERT_TRUE(AddHistoryRows(database, rows));
    JournalStore journal(store);
    std::vector<JournalRow> saved;
    ASSERT_TRUE(journal.ReadAll(saved));
    for (int i = 0; i < outcomes; ++i)
        ASSERT_TRUE(journal.SetOutcome(saved[static_cast<std::size_t>(i)].id, 0.5 + i));
}

// 40 predictions, 30 with an outcome; the backup holds them all.
void SaveFortyWithThirtyOutcomes(const Install &files)
{
    CScriptedServices services;
    auto app = files.Start(services);
    ASSERT_NO_FATAL_FAILURE(AddRowsWithOutcomes(files.databasePath(), 40, 30));
    app->LoadHistory();
    app->CloseDatabase();
    ASSERT_TRUE(services.m_questions.empty());
    ASSERT_EQ(LookInto(files.backupPath()).outcomes, 30);
}

// Damage anywhere in the database (not only in its newest rows) is found by the start's check and
// told at once, with what the damaged file still holds and what the last good backup holds. The
// user chooses: a new database of both, the damaged file kept as it was under a name with the
// time; or nothing written at all, the good backup left exactly as it was.
TEST(Faults, DamageIsToldAtTheStartAndNeverReachesTheGoodBackup)
{
    const struct {
        const char *name;
        bool backupBehind; // the last save's backup failed: the database holds a row more
        std::function<bool(const std::string &)> damage;
        int leastRead;     // predictions the damaged file still gives, at least
        int all;           // predictions in the new database: the backup's 40, and the newest where it reads
    } damages[] = {
        {"a page of outcomes zeroed", false, [](const std::string &p) { return ZeroPageOf(p, "data_outcome"); }, 40, 40},
        {"the counter's page zeroed", true, [](const std::string &p) { return ZeroPageOf(p, "history_changes"); }, 41, 41},
        {"a page of old rows zeroed", true, [](const std::string &p) { return DamagePageHolding(p, "data_history", 20); }, 20, 41},
        {"the last page cut off", true, CutLastPage, 35, 0},
    };
    for (const auto &d : damages)
        for (const bool restore : {true, false}) {
            SCOPED_TRACE(testing::Message() << d.name << (restore ? ", restored" : ", kept"));
            Install files;
            ASSERT_NO_FATAL_FAILURE(SaveFortyWithThirtyOutcomes(files));
            if (d.backupBehind) {
                CScriptedServices services;
                auto app = files.Start(services);
                services.m_copy_fails = true;
                ASSERT_TRUE(SaveCode(*app, 600041));
                app->CloseDatabase();
            }
            const std::string good = FileBytes(files.backupPath());
            ASSERT_TRUE(d.damage(files.databasePath()));
            const std::string damaged = FileBytes(files.databasePath());

            CScriptedServices services;
            services.m_answers = {restore ? 1 : 2};
            auto app = files.Start(services);
            ASSERT_FALSE(services.m_questions.empty());
            const std::string &question = services.m_questions.front();
            // The rows still read, as the question says them; a known number where the damage spares them all.
            std::string head = CPredictApp::kDamaged;
            head.replace(head.find("%1"), 2, files.databasePath());
            const std::size_t count = head.find("%2");
            ASSERT_EQ(question.substr(0, count), head.substr(0, count));
            const int read = std::stoi(question.substr(count));
            EXPECT_GE(read, d.leastRead);
            EXPECT_LE(read, d.backupBehind ? 41 : 40);
            EXPECT_EQ(question, CPredictApp::Fill(CPredictApp::kDamaged, files.databasePath(), std::to_string(read), "40"));
            const std::string aside = Aside(files.databasePath());
            // Every row of the backup, and the newest one where the damaged file still gives it.
            const std::vector<std::string> codes = LoadedCodes(app->m_history);
            const bool newest = std::find(codes.begin(), codes.end(), "股票代码：600041") != codes.end();
            const int all = restore ? 40 + (newest ? 1 : 0) : read;
            if (restore && d.all > 0) {
                EXPECT_EQ(all, d.all);
            }
            if (restore) {
                ASSERT_EQ(services.m_questions.size(), 2u);
                EXPECT_EQ(services.m_questions[1],
                          CPredictApp::Fill(CPredictApp::kRecovered, std::to_string(read), std::to_string(all - read),
                                            std::to_string(all), aside));
                EXPECT_EQ(FileBytes(aside), damaged) << "kept as it was, with whatever it holds";
                EXPECT_EQ(app->m_history.m_total_count, all);
                EXPECT_TRUE(services.m_alerts.empty());
                EXPECT_TRUE(SaveCode(*app, 600042)) << "saves work again";
            } else {
                EXPECT_EQ(services.m_questions, std::vector<std::string>{question});
                EXPECT_FALSE(std::filesystem::exists(aside));
                EXPECT_FALSE(SaveCode(*app, 600042)) << "nothing is written into the damaged file";
            }
            app->LoadHistory(); // the history page opened
            app->CloseDatabase();
            EXPECT_EQ(LookInto(files.backupPath()).integrity, "ok");
            if (restore) {
                const RawLook database = LookInto(files.databasePath());
                EXPECT_EQ(database.rows, all + 1);
                EXPECT_EQ(database.outcomes, 30);
                EXPECT_EQ(LookInto(files.backupPath()).rows, all + 1);
                EXPECT_FALSE(std::filesystem::exists(files.folder.file(KeptNotices::kFileName))) << "the notice was seen";
            } else {
                EXPECT_EQ(FileBytes(files.backupPath()), good) << "the good backup is untouched";
                EXPECT_EQ(FileBytes(files.databasePath()), damaged);
            }
        }
}

// Damage that appears while the program runs is found when the exit backs up what changed: told at
// once, with the same choice; the damaged file never replaces the good backup, and the row saved
// into it before the damage was known is taken into the new database.
TEST(Faults, DamageFoundAtTheExitIsToldAndTheGoodBackupKept)
{
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restored" : "kept");
        Install files;
        ASSERT_NO_FATAL_FAILURE(SaveFortyWithThirtyOutcomes(files));
        CScriptedServices services;
        auto app = files.Start(services);
        services.m_copy_fails = true;
        ASSERT_TRUE(SaveCode(*app, 600041)); // not backed up: the exit has a change to copy
        services.m_copy_fails = false;
        services.m_questions.clear();
        const std::string good = FileBytes(files.backupPath());
        ASSERT_TRUE(ZeroPageOf(files.databasePath(), "data_outcome"));
        const std::string damaged = FileBytes(files.databasePath());

        services.m_answers = {restore ? 1 : 2};
        app->CloseDatabase();
        const std::string question = CPredictApp::Fill(CPredictApp::kDamaged, files.databasePath(), "41", "40");
        const std::string aside = Aside(files.databasePath());
        if (restore) {
            EXPECT_EQ(services.m_questions,
                      (std::vector<std::string>{question, CPredictApp::Fill(CPredictApp::kRecovered, "41", "0", "41", aside)}));
            EXPECT_EQ(FileBytes(aside), damaged);
            const RawLook database = LookInto(files.databasePath());
            EXPECT_EQ(database.rows, 41);
            EXPECT_EQ(database.outcomes, 30) << "the outcomes the damaged page held, from the backup";
            EXPECT_EQ(FileBytes(PreviousBackupPath(files.backupPath())), good) << "the good backup, a generation back";
            EXPECT_EQ(LookInto(files.backupPath()).rows, 41);
        } else {
            EXPECT_EQ(services.m_questions, std::vector<std::string>{question});
            EXPECT_EQ(FileBytes(files.databasePath()), damaged);
            EXPECT_EQ(FileBytes(files.backupPath()), good);
        }
    }
}

// Another process holds an EXCLUSIVE lock on the database (the sqlcipher shell, a sync tool), taken
// in a child; released after releaseAfterMs, or (with -1) when Release is called.
class LockedByAnother {
public:
    LockedByAnother(const std::string &database, int releaseAfterMs)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            sqlite3 *db = nullptr;
            const bool locked = sqlite3_open(database.c_str(), &db) == SQLITE_OK &&
                                sqlite3_key(db, HistoryStore::kKey, 11) == SQLITE_OK &&
                                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            char c = locked ? 'y' : 'n';
            [[maybe_unused]] ssize_t n = ::write(ready[1], &c, 1);
            if (releaseAfterMs >= 0)
                ::usleep(static_cast<useconds_t>(releaseAfterMs) * 1000);
            else
                n = ::read(release[0], &c, 1); // until the parent lets go
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char c = 'n';
        m_locked = m_pid > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
        m_release = release[1];
    }
    ~LockedByAnother() { Release(); }
    LockedByAnother(const LockedByAnother &) = delete;
    LockedByAnother &operator=(const LockedByAnother &) = delete;

    bool locked() const { return m_locked; }
    void Release()
    {
        if (m_release < 0)
            return;
        ::close(m_release);
        m_release = -1;
        int status = 0;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_locked = false;
};

// A lock at the start is no damage: it is waited for a few seconds; one held longer leaves the
// database alone (nothing opened, nothing restored, nothing backed up) and the user is told. The
// database is a row ahead of its backup, whose folder refused the last save's copy.
TEST(Faults, ALockAtTheStartIsWaitedForAndNeverCostsTheNewerRows)
{
    const struct {
        const char *name;
        int releaseAfterMs;
        bool opens;
    } cases[] = {
        {"released within the wait", HistoryStore::kBusyWaitMs / 3, true},
        {"held throughout the start", -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Install files;
        ASSERT_NO_FATAL_FAILURE(SaveEarlierRows(files));
        {
            CScriptedServices services;
            auto app = files.Start(services);
            services.m_copy_fails = true;
            ASSERT_TRUE(SaveCode(*app, 600004));
            app->CloseDatabase();
            ASSERT_EQ(BackupNotices(services), 1);
        }
        const std::string backup = FileBytes(files.backupPath());
        LockedByAnother lock(files.databasePath(), c.releaseAfterMs);
        ASSERT_TRUE(lock.locked());
        {
            CScriptedServices services;
            auto app = files.Start(services);
            if (c.opens) {
                EXPECT_TRUE(services.m_questions.empty());
                EXPECT_TRUE(services.m_alerts.empty());
                EXPECT_EQ(LoadedCodes(app->m_history), Codes(Range(600001, 600004)));
            } else {
                EXPECT_EQ(services.m_questions,
                          std::vector<std::string>{CPredictApp::Fill(CPredictApp::kBusy, files.databasePath())});
                EXPECT_FALSE(app->m_history.IsOpen());
                EXPECT_FALSE(SaveCode(*app, 600005)) << "no save is reported that is not kept";
                app->CloseDatabase();
                EXPECT_EQ(FileBytes(files.backupPath()), backup) << "nothing copied";
            }
        }
        lock.Release();
        CScriptedServices services;
        auto app = files.Start(services);
        EXPECT_EQ(LoadedCodes(app->m_history), Codes(Range(600001, 600004)));
        EXPECT_EQ(LookInto(files.backupPath()).rows, 4) << "the backup caught up";
        EXPECT_TRUE(services.m_questions.empty());
    }
}

// Files from elsewhere: a database copied in from another computer, or a valid backup of another
// folder put at this folder's backup path (a synced home). Another database's rows are taken in only
// when the user says so, asked with both counts and dates; declined, the other file is kept under a
// name of its own. Either way the user is asked once, and nothing is lost.
TEST(Faults, FilesFromElsewhereAreMergedOnlyWhenTheUserSaysSo)
{
    struct Setup {
        std::string program;
        DataLocations where;
        int rows, outcomes; // what the folder's database holds
        int otherRows;      // what the backup in place holds
    };
    TempFolder home, thisComputer, otherComputer, otherFolder;
    const struct {
        const char *name;
        std::function<Setup()> setup;
    } cases[] = {
        {"a database copied in from another computer",
         [&] {
             const DataLocations here = LocationsFor(thisComputer.path(), home.path());
             SaveRun(thisComputer.path(), here, Range(700001, 700020));
             AddRowsWithOutcomes(CPredictApp::DatabasePath(otherComputer.path()), 60, 15);
             std::filesystem::copy_file(CPredictApp::DatabasePath(otherComputer.path()),
                                        CPredictApp::DatabasePath(thisComputer.path()),
                                        std::filesystem::copy_options::overwrite_existing);
             return Setup{thisComputer.path(), here, 60, 15, 20};
         }},
        {"another folder's backup at this folder's backup path",
         [&] {
             const DataLocations here = LocationsFor(thisComputer.path(), home.path());
             const DataLocations there = LocationsFor(otherFolder.path(), home.path());
             SaveRun(thisComputer.path(), here, Range(600001, 600003));
             SaveRun(otherFolder.path(), there, Range(700001, 700007));
             std::filesystem::copy_file(there.backupPath, here.backupPath,
                                        std::filesystem::copy_options::overwrite_existing);
             return Setup{thisComputer.path(), here, 3, 0, 7};
         }},
    };
    for (const auto &c : cases)
        for (const bool merge : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (merge ? ", merged" : ", declined"));
            for (const std::string &folder : {home.path(), thisComputer.path(), otherComputer.path(), otherFolder.path()})
                for (const auto &e : std::filesystem::directory_iterator(folder))
                    std::filesystem::remove_all(e.path());
            const Setup s = c.setup();
            const std::string aside = Aside(s.where.backupPath);
            const int rows = merge ? s.rows + s.otherRows : s.rows;
            {
                CScriptedServices services;
                services.m_answers = {merge ? 1 : 2};
                auto app = StartAt(services, s.program, s.where);
                EXPECT_EQ(app->m_history.m_total_count, rows);
                ASSERT_EQ(services.m_questions.size(), 2u);
                const std::string &offer = services.m_questions[0];
                EXPECT_NE(offer.find("数据库 " + std::to_string(s.rows) + " 条"), std::string::npos) << offer;
                EXPECT_NE(offer.find("备份 " + std::to_string(s.otherRows) + " 条"), std::string::npos) << offer;
                if (merge) {
                    EXPECT_NE(services.m_questions[1].find("补回预测记录 " + std::to_string(s.otherRows) + " 条"),
                              std::string::npos);
                } else {
                    EXPECT_EQ(services.m_questions[1], CPredictApp::Fill(CPredictApp::kOtherBackupKept, aside));
                }
                app->CloseDatabase();
            }
            EXPECT_EQ(LookInto(CPredictApp::DatabasePath(s.program)).outcomes, s.outcomes > 0 ? s.outcomes : -1);
            EXPECT_EQ(LookInto(aside).rows, merge ? -1 : s.otherRows);
            EXPECT_EQ(LookInto(s.where.backupPath).rows, rows);
            CScriptedServices services;
            auto app = StartAt(services, s.program, s.where);
            EXPECT_EQ(app->m_history.m_total_count, rows);
            EXPECT_TRUE(services.m_questions.empty()) << "asked once";
        }
}

// An older copy of the same database put in its place (an archive unpacked over the folder) takes
// back from the backup every row it lacks; nothing is replaced, and the user is told.
TEST(Faults, AnOlderCopyOfTheSameDatabaseTakesBackWhatTheBackupHolds)
{
    Install files;
    {
        CScriptedServices services;
        auto app = files.Start(services);
        ASSERT_TRUE(SaveCode(*app, 600001));
        app->CloseDatabase();
    }
    const std::string older = FileBytes(files.databasePath());
    SaveEarlierRows(files); // three more, backed up
    std::ofstream(files.databasePath(), std::ios::binary | std::ios::trunc) << older;

    CScriptedServices services;
    auto app = files.Start(services);
    EXPECT_EQ(LoadedCodes(app->m_history), Codes({600001, 600001, 600002, 600003}));
    EXPECT_EQ(LoadedOrders(app->m_history), OneTo(4));
    ASSERT_EQ(services.m_questions.size(), 1u);
    EXPECT_NE(services.m_questions[0].find("补回预测记录 3 条"), std::string::npos) << services.m_questions[0];
}

// Every backup keeps the one it replaced as the previous generation: a backup that goes bad on the
// disk is never the only copy. What it still holds is taken in too.
TEST(Faults, ABackupThatGoesBadLeavesThePreviousGeneration)
{
    Install files;
    ASSERT_NO_FATAL_FAILURE(SaveEarlierRows(files)); // three saves, each backed up
    const std::string previous = PreviousBackupPath(files.backupPath());
    ASSERT_EQ(LookInto(previous).rows, 2);
    {
        std::fstream f(files.backupPath(), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(2048);
        f << std::string(4096, '\x5a');
    }
    std::filesystem::remove(files.databasePath());

    CScriptedServices services;
    auto app = files.Start(services);
    const std::vector<std::string> codes = LoadedCodes(app->m_history);
    EXPECT_GE(codes.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + 2), Codes({600001, 600002}));
    ASSERT_EQ(services.m_questions.size(), 1u) << "told what came back";
    EXPECT_TRUE(services.m_alerts.empty());
    ASSERT_TRUE(SaveCode(*app, 600004));
    app->CloseDatabase();
    EXPECT_EQ(LookInto(files.backupPath()).rows, static_cast<long long>(codes.size()) + 1);
    EXPECT_EQ(LookInto(files.backupPath()).integrity, "ok");
    EXPECT_EQ(LookInto(previous).integrity, "ok");
}

// The disk damages the database between a change and its backup, where the change itself lies: the
// new database made of what still reads and the backup lacks the change, so it is made again there
// before it is reported, never reported and lost.
class DamagedBeforeTheBackup : public CScriptedServices {
public:
    bool copyFile(const std::string &from, const std::string &to) override
    {
        if (damage && to.ends_with(".bak.new")) {
            EXPECT_TRUE(damage(from));
            damage = nullptr;
        }
        return CScriptedServices::copyFile(from, to);
    }
    std::function<bool(const std::string &)> damage;
};

TEST(Faults, AChangeLostWithTheDamagedFileIsMadeAgainInTheNewDatabase)
{
    const struct {
        const char *name;
        const char *table; // where the change lies
        std::function<bool(CPredictApp &)> change;
        std::function<bool(CPredictApp &)> holds;
    } cases[] = {
        {"a save", "data_history", [](CPredictApp &app) { return SaveCode(app, 600004); },
         [](CPredictApp &app) { return LoadedCodes(app.m_history) == Codes({600001, 600002, 600003, 600004}); }},
        {"an outcome", "data_outcome",
         [](CPredictApp &app) {
             std::vector<JournalRow> rows;
             return app.m_journal.ReadAll(rows) && rows.size() == 3 && app.SetOutcome(rows[1].id, -1.25);
         },
         [](CPredictApp &app) {
             std::vector<JournalRow> rows;
             return app.m_journal.ReadAll(rows) && rows.size() == 3 && rows[1].has_outcome && rows[1].change == -1.25;
         }},
        {"a delete", "history_tombstone", [](CPredictApp &app) { return app.DeleteRecord(2); },
         [](CPredictApp &app) { return LoadedCodes(app.m_history) == Codes({600001, 600003}); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Install files;
        ASSERT_NO_FATAL_FAILURE(SaveEarlierRows(files));
        {
            CScriptedServices services;
            auto app = files.Start(services);
            std::vector<JournalRow> rows;
            ASSERT_TRUE(app->m_journal.ReadAll(rows));
            ASSERT_TRUE(app->SetOutcome(rows[0].id, 0.5)); // the outcome tables there, and in the backup
            ASSERT_TRUE(app->DeleteRecord(3) && SaveCode(*app, 600003)); // a tombstone, likewise
            app->CloseDatabase();
        }
        DamagedBeforeTheBackup services;
        services.m_answers = {1};
        auto app = files.Start(services);
        const std::string database = files.databasePath();
        services.damage = [&c](const std::string &path) { return ZeroPageOf(path, c.table); };
        EXPECT_TRUE(c.change(*app)) << "reported done";
        ASSERT_EQ(services.m_questions.size(), 2u) << "the damage question and what came of it";
        EXPECT_EQ(services.m_questions[0].find("\r\n  数据库文件已损坏："), 0u);
        EXPECT_TRUE(services.m_alerts.empty());
        EXPECT_TRUE(c.holds(*app)) << "and done in the database open now";
        app->CloseDatabase();
        CScriptedServices again;
        app = files.Start(again);
        EXPECT_TRUE(c.holds(*app)) << "and after a restart";
        EXPECT_TRUE(again.m_questions.empty());
    }
}

// The previous generation goes only for a backup that holds every prediction it knew: one that holds
// a row the new backup lacks (deleted before deletes were recorded) is kept under a name of its own.
TEST(Faults, APreviousGenerationHoldingMoreIsKeptNotDropped)
{
    Install files;
    ASSERT_NO_FATAL_FAILURE(SaveEarlierRows(files));
    const std::string previous = PreviousBackupPath(files.backupPath());
    ASSERT_TRUE(AddHistoryRows(previous, 1));
    ASSERT_EQ(LookInto(previous).rows, 3);

    CScriptedServices services;
    auto app = files.Start(services);
    EXPECT_TRUE(services.m_questions.empty()) << "in step: nothing read at the start";
    ASSERT_TRUE(SaveCode(*app, 600004));
    const std::string aside = Aside(previous);
    EXPECT_EQ(services.m_questions, std::vector<std::string>{CPredictApp::Fill(CPredictApp::kPreviousKept, aside)});
    EXPECT_EQ(LookInto(aside).rows, 3);
    EXPECT_EQ(LookInto(previous).rows, 3) << "the backup before, one generation back";
    EXPECT_EQ(LookInto(files.backupPath()).rows, 4);
    ASSERT_TRUE(SaveCode(*app, 600005));
    EXPECT_EQ(services.m_questions.size(), 1u) << "the generation before covers the one it replaces";
}

// The user's rows in the other copy of the database (in the data home while the program's folder was
// read-only, or beside the program while it took writes) are taken in where they are missing, the
// user told once for each change of that copy, which stays as it is. A data home's copy of another
// folder is left alone.
TEST(Faults, RowsInTheOtherCopyAreTakenInAndToldOnce)
{
    TempFolder program, home, unrelated;
    const DataLocations writable = LocationsFor(program.path(), home.path());
    const DataLocations readOnly = InDataHome(program.path(), home.path());
    const std::string inProgram = CPredictApp::DatabasePath(program.path());
    const std::string inHome = CPredictApp::DatabasePath(readOnly.dataFolder);
    using Said = std::vector<std::string>;
    const auto took = [](const Said &said, const std::string &from, int rows) {
        return said.size() == 1 && said[0].find(from) != std::string::npos &&
               said[0].find("补回预测记录 " + std::to_string(rows) + " 条") != std::string::npos;
    };

    EXPECT_EQ(SaveRun(program.path(), writable, Range(600001, 600003)), Said{});
    EXPECT_EQ(SaveRun(program.path(), readOnly, {600004, 600005}), Said{}) << "brought along: nothing hidden";
    EXPECT_EQ(SaveRun(program.path(), readOnly, {}), Said{});
    EXPECT_TRUE(took(SaveRun(program.path(), writable, {}), inHome, 2));
    EXPECT_EQ(SaveRun(program.path(), writable, {600006}), Said{}) << "told once";
    EXPECT_TRUE(took(SaveRun(program.path(), readOnly, {}), inProgram, 1));
    EXPECT_EQ(SaveRun(program.path(), readOnly, {}), Said{});
    EXPECT_EQ(SaveRun(unrelated.path(), LocationsFor(unrelated.path(), home.path()), {}), Said{})
        << "a program folder the data home's copy never came from";

    // Rows taken in come after those there: the same rows, each file in its own order.
    const auto sorted = [](std::vector<std::string> codes) {
        std::sort(codes.begin(), codes.end());
        return codes;
    };
    EXPECT_EQ(sorted(CodesAtStart(program.path(), writable)), Codes(Range(600001, 600006)));
    EXPECT_EQ(sorted(CodesAtStart(program.path(), readOnly)), Codes(Range(600001, 600006)));
    EXPECT_EQ(CodesAtStart(unrelated.path(), LocationsFor(unrelated.path(), home.path())), Codes({}));
}

// What index files showed of the exchanges' days goes where the predictions go: into the backup
// as soon as it is learned, into a new folder that takes this folder's backup, and into a database
// rebuilt after damage.
TEST(Faults, TheExchangesDaysLearnedTravelWithThePredictions)
{
    const std::vector<CalendarEvidence> learned = {{20240102, true}, {20240210, false}};
    TempFolder program, home, fresh;
    const DataLocations here = LocationsFor(program.path(), home.path());
    {
        CScriptedServices services;
        auto app = StartAt(services, program.path(), here);
        for (int code = 600001; code <= 600060; ++code)
            ASSERT_TRUE(SaveCode(*app, code));
        ASSERT_TRUE(app->m_journal.AddCalendarEvidence(learned)); // after the last save's backup
        app->CloseDatabase();
    }
    const auto daysIn = [](CPredictApp &app) {
        std::vector<CalendarEvidence> days;
        EXPECT_TRUE(app.m_journal.ReadCalendarEvidence(days));
        return days;
    };
    {
        SCOPED_TRACE("a new folder takes this folder's backup");
        CScriptedServices services;
        services.m_copy_answers = {0};
        auto app = StartAt(services, fresh.path(), LocationsFor(fresh.path(), home.path()));
        ASSERT_EQ(services.m_copy_offers.size(), 1u);
        EXPECT_EQ(app->m_history.m_total_count, 60);
        EXPECT_EQ(daysIn(*app), learned);
    }
    SCOPED_TRACE("a database rebuilt after damage");
    ASSERT_TRUE(DamagePageHolding(CPredictApp::DatabasePath(program.path()), "data_history", 20));
    CScriptedServices services;
    services.m_answers = {1};
    auto app = StartAt(services, program.path(), here);
    ASSERT_FALSE(services.m_questions.empty()) << "the damage was told";
    EXPECT_EQ(app->m_history.m_total_count, 60);
    EXPECT_EQ(daysIn(*app), learned);
}

} // namespace
