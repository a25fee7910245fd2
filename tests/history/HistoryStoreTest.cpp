/*
 * Tests the encrypted history store from end to end. Each test opens a store on a database file in
 * a temporary folder, then saves, deletes, loads and reopens records. It compares the store's
 * 1-based m_records slots and counts with a model, or with what a raw SQLite connection reads
 * back. The fixture opens its store in SetUp and collects every alert string the store reports, so
 * most tests end by checking that no alert was raised. Raw connections keyed with
 * HistoryStore::kKey play other programs that add triggers, tables or updates behind the store's
 * back. Other tests cover the change counter, the per-file identity, refused files, and how
 * Inspect classifies damaged, missing or unreadable files.
 */
#include "DamagedFiles.h"
#include "HistoryRows.h"
#include "HistoryStore.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tanvel;

namespace {

// Every field except order and zhu_gua is fixed, so the tests tell rows apart only by name and
// order.
HistoryRecord Record(int order, const std::string &name)
{
    HistoryRecord r;
    r.order = order;
    r.obj_date = COleDateTime(2011, 10, 4, 9, 30, 0);
    r.zhu_gua = name;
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

class HistoryStoreTest : public testing::Test {
protected:
    // The callback captures this and appends to alerts. Members are built in declaration order, so
    // folder and alerts already exist when store is built.
    HistoryStoreTest() : store([this](const std::string &t) { alerts.push_back(t); }) {}

    // An ASSERT inside SetUp ends the test before its body runs, so no test body works with an
    // unopened store.
    void SetUp() override { ASSERT_TRUE(store.Open(dbPath())); }

    // The fixture is built anew for each test, so each test gets its own folder and a fresh file.
    std::string dbPath() const { return folder.file("tanvel.mdb"); }

    // Saves rows named "1", "2", … with orders 1, 2, … in one transaction, as if saved one by one.
    void Fill(int rows)
    {
        // The rows are written to the file without going through the fixture's store.
        HistoryStore bulk([](const std::string &) {});
        ASSERT_TRUE(bulk.Open(dbPath()));
        ASSERT_TRUE(AddHistoryRows(dbPath(), rows));
        // Rows written past the store only reach m_records and the counts through this reload.
        store.LoadHistory();
    }

    // zhu_gua of every loaded slot, and the orders, as "name:order" strings.
    std::vector<std::string> Loaded() const
    {
        std::vector<std::string> out;
        // Slots run from 1 to m_loaded_count inclusive, and index 0 is never read.
        for (int k = 1; k <= store.m_loaded_count; ++k)
            out.push_back(store.m_records[k].zhu_gua + ":" + std::to_string(store.m_records[k].order));
        return out;
    }

    TempFolder folder;
    std::vector<std::string> alerts;
    HistoryStore store;
};

TEST_F(HistoryStoreTest, NewFileHasAnEmptyTable)
{
    store.LoadHistory();
    EXPECT_EQ(store.m_total_count, 0);
    EXPECT_EQ(store.m_loaded_count, 0);
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(std::filesystem::exists(dbPath()));
}

TEST_F(HistoryStoreTest, SavedRowComesBackWhole)
{
    // Both 70000 and 40000 exceed 65535, so a value cut to 16 bits on the way through the file
    // would fail the checks below.
    HistoryRecord r = Record(70000, "未济"); // beyond 16 bits: read back whole
    // Day 40820 plus 37547 seconds: 37547 = 10·3600 + 25·60 + 47, which gives 10:25:47. Comparing
    // m_dt exactly shows the date returns without rounding.
    r.obj_date = COleDateTime(40820.0 + 37547.0 / 86400);
    r.m_top_gua = 40000;
    ASSERT_TRUE(store.SaveCurrentRecord(r));
    ASSERT_EQ(store.m_total_count, 1);
    ASSERT_EQ(store.m_loaded_count, 1);
    const HistoryRecord &back = store.m_records[1];
    EXPECT_EQ(back.order, 70000);
    EXPECT_EQ(back.obj_date.m_dt, r.obj_date.m_dt);
    EXPECT_TRUE(back.obj_date.IsValid());
    EXPECT_EQ(back.zhu_gua, "未济");
    EXPECT_EQ(back.yao, "二爻动");
    EXPECT_EQ(back.hu_gua, "渐");
    EXPECT_EQ(back.bian_gua, "履");
    EXPECT_EQ(back.make_gua_way, "测字起卦法：天 地");
    EXPECT_EQ(back.peihe_way, "股票代码：600036");
    EXPECT_EQ(back.m_top_gua, 40000);
    EXPECT_EQ(back.m_bottom_gua, 4);
    EXPECT_EQ(back.m_change_yao, 2);
    // Saving the same record again stores a second row with the same order.
    ASSERT_TRUE(store.SaveCurrentRecord(r));
    EXPECT_EQ(store.m_total_count, 2);
    // The duplicate goes into a new slot after the first, and its order is not changed.
    EXPECT_EQ(store.m_records[2].order, 70000);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(HistoryStoreTest, KeepsTheNewest500)
{
    // With 501 rows, only the newest 500 are loaded, so slot 1 holds row "2" and row "1" stays
    // only in m_total_count.
    Fill(501);
    EXPECT_EQ(store.m_total_count, 501);
    ASSERT_EQ(store.m_loaded_count, 500);
    EXPECT_EQ(store.m_records[1].zhu_gua, "2");
    EXPECT_EQ(store.m_records[1].order, 2);
    EXPECT_EQ(store.m_records[500].zhu_gua, "501");
    // The order is 501 + 1 = 502. After the save the window moves by one: the new row takes slot
    // 500 and "2" drops out of slot 1.
    ASSERT_TRUE(store.SaveCurrentRecord(Record(store.m_total_count + 1, "new")));
    EXPECT_EQ(store.m_records[500].order, 502);
    EXPECT_EQ(store.m_records[1].zhu_gua, "3");
}

TEST_F(HistoryStoreTest, DeletesAndRenumbers)
{
    struct Case {
        int rows, position;
        std::vector<std::string> after;
    };
    // In the first case, deleting position 3 of five removes "3". Rows "4" and "5" take orders 3
    // and 4, and "1" and "2" keep theirs. One row with one delete leaves an empty list.
    const Case cases[] = {
        {5, 3, {"1:1", "2:2", "4:3", "5:4"}},
        {5, 1, {"2:1", "3:2", "4:3", "5:4"}},
        {5, 5, {"1:1", "2:2", "3:3", "4:4"}},
        {1, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, delete " << c.position);
        // Each case gets its own folder and store so that rows never carry over from one case to
        // the next. Alerts from all cases still go to the fixture's vector.
        TempFolder f;
        HistoryStore s([this](const std::string &t) { alerts.push_back(t); });
        ASSERT_TRUE(s.Open(f.file("tanvel.mdb")));
        for (int i = 1; i <= c.rows; ++i)
            ASSERT_TRUE(s.SaveCurrentRecord(Record(s.m_total_count + 1, std::to_string(i))));
        EXPECT_TRUE(s.DeleteRecord(c.position));
        std::vector<std::string> got;
        for (int k = 1; k <= s.m_loaded_count; ++k)
            got.push_back(s.m_records[k].zhu_gua + ":" + std::to_string(s.m_records[k].order));
        EXPECT_EQ(got, c.after);
        EXPECT_EQ(s.m_total_count, c.rows - 1);
        // The next record follows on without a gap.
        ASSERT_TRUE(s.SaveCurrentRecord(Record(s.m_total_count + 1, "next")));
        // For example, with 5 rows and a delete at 3, the count is 4 and the next record gets
        // order 5, which equals c.rows. That holds for every case.
        EXPECT_EQ(s.m_records[s.m_loaded_count].order, c.rows);
    }
    EXPECT_TRUE(alerts.empty());
}

TEST_F(HistoryStoreTest, PositionBeyondTheCountDoesNothingNotEvenAReload)
{
    Fill(2);
    HistoryStore other([](const std::string &) {});
    ASSERT_TRUE(other.Open(dbPath()));
    // A second store adds a third row that the fixture's store has not loaded, so its
    // m_total_count still says 2.
    ASSERT_TRUE(other.SaveCurrentRecord(Record(3, "outside")));
    // Position 3 is past the store's own count, so it is refused without touching the file. The
    // count and the list below show that no reload took place either.
    EXPECT_FALSE(store.DeleteRecord(3));
    EXPECT_EQ(store.m_total_count, 2);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"1:1", "2:2"}));
    EXPECT_FALSE(store.DeleteRecord(0)); // no row 0: nothing deleted, the list reloads
    // The reload after the failed delete at 0 brings in the row saved by the other store.
    EXPECT_EQ(store.m_total_count, 3);
}

TEST_F(HistoryStoreTest, FailedDeleteLeavesTheTableAsItWas)
{
    Fill(5);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
    // A raw connection must be keyed with the store's key before SQLCipher can read the table.
    sqlite3_key(db, HistoryStore::kKey, 11);
    // The trigger aborts any insert into data_history_renumbered. A delete that writes through
    // that table therefore fails part way, and the checks below require that nothing of it
    // remains.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER fail BEFORE INSERT ON data_history_renumbered "
                           "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The counter is taken before the delete so the test can show that a failed delete counts no
    // change.
    const long long changes = store.Changes();
    EXPECT_FALSE(store.DeleteRecord(2));
    EXPECT_EQ(store.Changes(), changes);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"1:1", "2:2", "3:3", "4:4", "5:5"}));
    EXPECT_TRUE(alerts.empty()); // a failed delete is silent
}

// Saves and deletes in a random order, checked after every step against the plain rule: the rows
// after a deleted one take their positions as orders. Closing and opening again keeps the orders.
TEST_F(HistoryStoreTest, OrdersFollowTheRuleThroughSavesDeletesAndRestarts)
{
    struct Row {
        std::string name;
        int order;
    };
    std::vector<Row> model;
    // A fixed seed makes the 300 steps the same on every run, so a step number from SCOPED_TRACE
    // can be replayed. The shift drops the weakest low bits of the linear congruential step.
    unsigned seed = 12345;
    auto next = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        // Values 0 to 5 save, 6 to 8 delete, and 9 closes and reopens. An empty model always
        // saves, so a delete always has a row to pick.
        const unsigned what = next(10);
        if (what < 6 || model.empty()) {
            // Usually the next order; now and then the same record saved twice.
            const int order = what == 0 && !model.empty() ? model.back().order : store.m_total_count + 1;
            const std::string name = "r" + std::to_string(step);
            ASSERT_TRUE(store.SaveCurrentRecord(Record(order, name)));
            model.push_back({name, order});
        } else if (what < 9) {
            // The position runs from 1 to model.size(), which is never out of range, so every
            // delete here must succeed.
            const int position = static_cast<int>(next(static_cast<unsigned>(model.size()))) + 1;
            ASSERT_TRUE(store.DeleteRecord(position));
            model.erase(model.begin() + position - 1);
            // Rows before the deleted one keep their orders, even duplicates. For orders
            // [1,2,2,3], deleting position 1 leaves [2,2,3], which becomes [1,2,3].
            for (std::size_t k = static_cast<std::size_t>(position - 1); k < model.size(); ++k)
                model[k].order = static_cast<int>(k) + 1;
        } else {
            // The reload after Open must show exactly the model, so the orders on disk agree with
            // those in memory.
            store.Close();
            ASSERT_TRUE(store.Open(dbPath()));
            store.LoadHistory();
        }
        std::vector<std::string> want;
        for (const Row &r : model)
            want.push_back(r.name + ":" + std::to_string(r.order));
        ASSERT_EQ(Loaded(), want);
        ASSERT_EQ(store.m_total_count, static_cast<int>(model.size()));
    }
    // A copy taken now is the file a crash would leave: opening it applies what was noted.
    const std::string crashed = folder.file("crashed.mdb");
    // The copy is taken while store is still open, before any Close.
    std::filesystem::copy_file(dbPath(), crashed);
    {
        HistoryStore after([](const std::string &) {});
        ASSERT_TRUE(after.Open(crashed));
        after.LoadHistory();
        std::vector<std::string> got;
        for (int k = 1; k <= after.m_loaded_count; ++k)
            got.push_back(after.m_records[k].zhu_gua + ":" + std::to_string(after.m_records[k].order));
        // The copy's names and orders must equal those of the live store.
        EXPECT_EQ(got, Loaded());
    }
    // What another program reads from the file after the close is the same.
    store.Close();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
    sqlite3_key(db, HistoryStore::kKey, 11);
    sqlite3_stmt *s = nullptr;
    // Ordering by id gives insertion order, which is the order of the model's rows.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT zhu_gua, \"order\" FROM data_history ORDER BY id", -1, &s, nullptr),
              SQLITE_OK);
    std::vector<std::string> onDisk, want;
    while (sqlite3_step(s) == SQLITE_ROW)
        onDisk.push_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)) + std::string(":") +
                         std::to_string(sqlite3_column_int(s, 1)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    for (const Row &r : model)
        want.push_back(r.name + ":" + std::to_string(r.order));
    EXPECT_EQ(onDisk, want);
    EXPECT_TRUE(alerts.empty());
}

#ifndef _WIN32 // permissions and users the POSIX way
// Runs check in a folder the process may read but not write: as root (which ignores permissions)
// in a child process that has given up its rights.
bool InReadOnlyFolder(const std::string &folder, const std::function<bool()> &check)
{
    // The folder is set back to writable first, in case an earlier run left it read-only.
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    // A process that is not root is held back by the mode bits alone. The folder is made writable
    // again afterwards so TempFolder can remove it.
    if (::geteuid() != 0) {
        std::filesystem::permissions(folder, std::filesystem::perms(0555));
        const bool ok = check();
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
        return ok;
    }
    // As root, the folder stays 0755, and the child is refused writes only because it switches to
    // group and user 65534, which do not own the folder.
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    // The result is true only if the fork succeeded and the child ended normally with status 0.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(HistoryStoreTest, SaveFailsWhenTheFolderRefusesWrites)
{
    Fill(2);
    const std::string path = dbPath();
    EXPECT_TRUE(store.IsWritable());
    EXPECT_TRUE(InReadOnlyFolder(folder.path(), [&] {
        std::vector<std::string> seen;
        // A new store opened inside the read-only folder sees the same two rows.
        HistoryStore s([&](const std::string &t) { seen.push_back(t); });
        if (!s.Open(path))
            return false;
        s.LoadHistory();
        const bool known = !s.IsWritable(); // known before the first save
        const bool refused = !s.SaveCurrentRecord(Record(3, "lost"));
        const bool deleteRefused = !s.DeleteRecord(1);
        // Save and delete are both refused, yet only the save raises kSaveFailed, and the loaded
        // rows stay as they were.
        return known && refused && deleteRefused && seen == std::vector<std::string>{HistoryStore::kSaveFailed} &&
               s.m_total_count == 2 && s.m_loaded_count == 2 && s.m_records[1].zhu_gua == "1";
    }));
    // The reload shows that the refused "lost" row never reached the file.
    store.LoadHistory();
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"1:1", "2:2"}));
}
#endif

// Every change to the rows raises the counter in its own transaction, including changes made by
// other code that writes the table; reading does not.
TEST_F(HistoryStoreTest, EveryChangeRaisesTheCounter)
{
    // A freshly made file starts its counter at 0.
    EXPECT_EQ(store.Changes(), 0);
    long long before = store.Changes();
    // Each step must raise the counter above the value left by the step before. This includes an
    // update from a raw connection, which never calls the store.
    const std::pair<const char *, std::function<bool()>> steps[] = {
        {"save", [&] { return store.SaveCurrentRecord(Record(1, "a")); }},
        {"save again", [&] { return store.SaveCurrentRecord(Record(2, "b")); }},
        {"save a third", [&] { return store.SaveCurrentRecord(Record(3, "c")); }},
        {"delete", [&] { return store.DeleteRecord(1); }},
        {"close (the renumbering is written)",
         [&] {
             store.Close();
             return store.Open(dbPath());
         }},
        {"an update by other code", [&] {
             HistoryStore other([](const std::string &) {});
             sqlite3 *db = nullptr;
             const bool ok = sqlite3_open(dbPath().c_str(), &db) == SQLITE_OK &&
                             sqlite3_key(db, HistoryStore::kKey, 11) == SQLITE_OK &&
                             sqlite3_exec(db, "UPDATE data_history SET zhu_gua = 'x' WHERE id = 2", nullptr, nullptr,
                                          nullptr) == SQLITE_OK;
             sqlite3_close(db);
             return ok;
         }}};
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(step());
        EXPECT_GT(store.Changes(), before);
        before = store.Changes();
    }
    // Reading does not count as a change.
    store.LoadHistory();
    EXPECT_EQ(store.Changes(), before);
    // A refused delete counts nothing either.
    EXPECT_FALSE(store.DeleteRecord(9)); // nothing to delete
    EXPECT_EQ(store.Changes(), before);
    // Inspect reads the same counter straight from the file, without opening a store.
    EXPECT_EQ(HistoryStore::Inspect(dbPath(), false).changes, before);
    EXPECT_TRUE(alerts.empty());
}

// A table with only the eleven columns, made by another program: it opens, loads in its insertion
// order, takes saves and deletes, and another program reads what was saved.
TEST(HistoryStoreOpen, TableMadeElsewhereGetsWhatTheStoreNeeds)
{
    TempFolder folder;
    const std::string path = folder.file("tanvel.mdb");
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_key(db, HistoryStore::kKey, 11);
        // The table has no id column, and one row leaves peihe_way NULL.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE data_history (\"order\" INTEGER, obj_date DATE, zhu_gua TEXT, yao TEXT, "
                               "hu_gua TEXT, bian_gua TEXT, make_gua_way TEXT, peihe_way TEXT, m_top_gua INTEGER, "
                               "m_bottom_gua INTEGER, m_change_yao INTEGER);"
                               "INSERT INTO data_history VALUES (1, 40820.5, '乾', '初爻动', '乾', '姤', '时间起卦法', "
                               "'无', 1, 1, 1);"
                               "INSERT INTO data_history VALUES (2, 40821, '坤', '二爻动', '坤', '师', "
                               "'数字起卦法', NULL, 8, 8, 2);"
                               "INSERT INTO data_history VALUES (3, 40822, '屯', '三爻动', '剥', '既济', "
                               "'时间起卦法', '股市行情', 6, 4, 3);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    std::vector<std::string> alerts;
    HistoryStore store([&](const std::string &t) { alerts.push_back(t); });
    ASSERT_TRUE(store.Open(path));
    store.LoadHistory();
    ASSERT_EQ(store.m_total_count, 3);
    ASSERT_EQ(store.m_loaded_count, 3);
    EXPECT_EQ(store.m_records[1].zhu_gua, "乾");
    // 40820.5 is stored in the DATE column and comes back as exactly that m_dt.
    EXPECT_EQ(store.m_records[1].obj_date.m_dt, 40820.5);
    EXPECT_EQ(store.m_records[2].peihe_way, ""); // an empty value is read as empty text
    EXPECT_EQ(store.m_records[3].m_top_gua, 6);
    ASSERT_TRUE(store.SaveCurrentRecord(Record(4, "蒙")));
    // After the save at 4 and the delete at 1, the rows are 坤, 屯 and 蒙, with orders renumbered to
    // 1, 2 and 3.
    ASSERT_TRUE(store.DeleteRecord(1));
    EXPECT_EQ(store.m_total_count, 3);
    EXPECT_EQ(store.m_records[3].zhu_gua, "蒙");
    EXPECT_EQ(store.m_records[3].order, 3);
    EXPECT_TRUE(alerts.empty());
    store.Close();

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_key(db, HistoryStore::kKey, 11);
    sqlite3_stmt *s = nullptr;
    // The select by id succeeds on a table created without one, so after the store's use the table
    // has an id column.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT zhu_gua, \"order\" FROM data_history ORDER BY id", -1, &s, nullptr),
              SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.push_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)) + std::string(":") +
                       std::to_string(sqlite3_column_int(s, 1)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{"坤:1", "屯:2", "蒙:3"}));
}

// A database of another program (another key) and a file of plain bytes.
bool WriteFilesThatAreNoDatabaseOfOurs(const std::string &otherKey, const std::string &garbage)
{
    sqlite3 *db = nullptr;
    // The first argument is a path. Its file is keyed with a different passphrase, so it is a
    // valid database that the store's key cannot read.
    const bool written = sqlite3_open(otherKey.c_str(), &db) == SQLITE_OK &&
                         sqlite3_key(db, "another password", 16) == SQLITE_OK &&
                         sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    // 5000 'x' bytes form a file that is not a SQLite database of any key.
    std::ofstream(garbage) << std::string(5000, 'x');
    return written;
}

TEST(HistoryStoreOpen, RefusesFilesThatAreNotItsDatabase)
{
    TempFolder folder;
    const std::string other = folder.file("other.mdb");
    ASSERT_TRUE(WriteFilesThatAreNoDatabaseOfOurs(other, folder.file("garbage.mdb")));
    const std::string garbage = folder.file("garbage.mdb");

    // The paths are a foreign key, plain bytes, a folder, and a path whose folder does not exist.
    // Every one must make Open fail.
    for (const std::string &path : {other, garbage, folder.path(), std::string("/nonexistent/dir/tanvel.mdb")}) {
        SCOPED_TRACE(path);
        std::vector<std::string> alerts;
        HistoryStore store([&](const std::string &t) { alerts.push_back(t); });
        EXPECT_FALSE(store.Open(path));
        EXPECT_FALSE(store.IsOpen());
        store.LoadHistory();
        EXPECT_FALSE(store.SaveCurrentRecord(Record(1, "乾")));
        // Setting the count lets DeleteRecord pass its range check and reach the store that never
        // opened.
        store.m_total_count = 1; // as if a count had been read before
        EXPECT_FALSE(store.DeleteRecord(1));
        // The exact sequence of alerts is pinned, so adding or dropping an alert on any of these
        // failure paths changes the result.
        EXPECT_EQ(alerts, (std::vector<std::string>{HistoryStore::kLoadFailed, HistoryStore::kSaveFailed,
                                                    HistoryStore::kLoadFailed, HistoryStore::kLoadFailed}));
    }
    // The refused open must not have written anything into the plain-byte file.
    std::ifstream in(garbage);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(5000, 'x')); // left alone
}

// Every database gets a random identity when it is made, and a file from before identities gets
// one at its first open without a change being counted; copies share it, other files do not.
TEST(HistoryStoreOpen, EveryDatabaseGetsAnIdentityOnceAndItsCopiesShareIt)
{
    TempFolder folder;
    auto identityOf = [](const std::string &path) {
        HistoryStore store([](const std::string &) {});
        EXPECT_TRUE(store.Open(path));
        return store.Identity();
    };
    const std::string a = folder.file("a.mdb"), b = folder.file("b.mdb");
    const std::string first = identityOf(a);
    // Each identity is 32 characters long.
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(identityOf(a), first) << "made once";
    EXPECT_NE(identityOf(b), first);
    std::filesystem::copy_file(a, folder.file("copy.mdb"));
    // A byte copy carries the identity, which Inspect reads without opening a store.
    EXPECT_EQ(HistoryStore::Inspect(folder.file("copy.mdb"), false).identity, first);

    const std::string earlier = folder.file("earlier.mdb");
    std::filesystem::copy_file(std::string(TANVEL_TEST_DATA) + "/earlier-version.mdb", earlier);
    // The earlier file has no identity until a store opens it.
    EXPECT_EQ(HistoryStore::Inspect(earlier, false).identity, "");
    const std::string given = identityOf(earlier);
    EXPECT_EQ(given.size(), 32u);
    const HistoryStore::FileState after = HistoryStore::Inspect(earlier, false);
    EXPECT_EQ(after.identity, given);
    EXPECT_EQ(after.rows, 3);

    // A database of the counter's first version (no identity yet) gets one in its own transaction.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(b.c_str(), &db), SQLITE_OK);
    sqlite3_key(db, HistoryStore::kKey, 11);
    // Dropping history_identity and setting the counter to 7 makes b look like a file from before
    // identities. The reopen must add the identity and leave the counter at 7.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE history_identity; UPDATE history_changes SET n = 7", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(identityOf(b).size(), 32u);
    EXPECT_EQ(HistoryStore::Inspect(b, false).changes, 7) << "naming the file is no change of its rows";
}

// Only what SQLite proves (a malformed file, no database or not ours, a failed check) is damage; a
// missing table is a file made before it, and a file that cannot be opened proves nothing.
TEST(HistoryStoreInspect, TellsDamageFromWhatProvesNothing)
{
    using K = HistoryStore::FileState::Kind;
    TempFolder folder;
    const std::string good = folder.file("good.mdb");
    {
        HistoryStore store([](const std::string &) {});
        ASSERT_TRUE(store.Open(good));
        for (int i = 1; i <= 40; ++i)
            ASSERT_TRUE(store.SaveCurrentRecord(Record(i, std::to_string(i))));
        // The outcome table goes through the store's own connection. It adds one row per history
        // row, so its pages sit apart from the counter's.
        sqlite3_exec(store.connection(),
                     "CREATE TABLE data_outcome (history_id INTEGER PRIMARY KEY, change REAL NOT NULL, by_hand INTEGER "
                     "NOT NULL); INSERT INTO data_outcome SELECT id, 1.5, 1 FROM data_history",
                     nullptr, nullptr, nullptr);
    }
    // Each variant is a damaged copy of the good file, so every case starts from the same 40 rows.
    auto variant = [&](const std::string &name, const std::function<bool(const std::string &)> &damage) {
        const std::string path = folder.file(name);
        std::filesystem::copy_file(good, path);
        EXPECT_TRUE(damage(path)) << name;
        return path;
    };
    const std::string otherKey = folder.file("other-key.mdb");
    ASSERT_TRUE(WriteFilesThatAreNoDatabaseOfOurs(otherKey, folder.file("garbage.mdb")));
    std::ofstream(folder.file("empty.mdb"));
    const struct {
        const char *name;
        std::string path;
        K plain, checked; // without and with SQLite's check of the whole file
    } cases[] = {
        {"whole", good, K::Usable, K::Usable},
        {"missing", folder.file("missing.mdb"), K::Missing, K::Missing},
        {"empty (a new database)", folder.file("empty.mdb"), K::Usable, K::Usable},
        {"not a database", folder.file("garbage.mdb"), K::Damaged, K::Damaged},
        {"another program's key", otherKey, K::Damaged, K::Damaged},
        {"a folder", folder.path(), K::Unreadable, K::Unreadable},
        {"the counter's page zeroed", variant("counter.mdb", [](const std::string &p) { return ZeroPageOf(p, "history_changes"); }),
         K::Damaged, K::Damaged},
        {"an outcome page zeroed", variant("outcome.mdb", [](const std::string &p) { return ZeroPageOf(p, "data_outcome"); }),
         K::Usable, K::Damaged},
        {"the last page cut off", variant("cut.mdb", CutLastPage), K::Damaged, K::Damaged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HistoryStore::Inspect(c.path, false).kind, c.plain);
        EXPECT_EQ(HistoryStore::Inspect(c.path, false, true).kind, c.checked);
    }
    const HistoryStore::FileState whole = HistoryStore::Inspect(good, false, true);
    EXPECT_EQ(whole.rows, 40);
    // Forty saves counted forty changes, one for each.
    EXPECT_EQ(whole.changes, 40);
    EXPECT_TRUE(whole.counted);
    EXPECT_EQ(whole.identity.size(), 32u);
    // The empty file, which the store never wrote, is judged untouched.
    EXPECT_TRUE(HistoryStore::IsUntouched(HistoryStore::Inspect(folder.file("empty.mdb"), false)));
}

} // namespace
