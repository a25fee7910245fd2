#include "DatabaseKey.h"
#include "HistoryStore.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

using namespace tanvel;

namespace {

constexpr const char *kPassphrase = "rovt_pelgam";

// Opens path with the given key and runs sql; "" on success, else SQLite's message.
std::string RunSql(const std::string &path, const std::string &key, const std::string &sql,
                std::vector<std::string> *rows = nullptr)
{
    sqlite3 *db = nullptr;
    std::string error;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_key(db, key.data(), static_cast<int>(key.size())) != SQLITE_OK) {
        error = "cannot open";
    } else {
        char *message = nullptr;
        const auto collect = [](void *out, int n, char **values, char **) {
            if (out)
                for (int i = 0; i < n; ++i)
                    static_cast<std::vector<std::string> *>(out)->push_back(values[i] ? values[i] : "NULL");
            return 0;
        };
        if (sqlite3_exec(db, sql.c_str(), collect, rows, &message) != SQLITE_OK)
            error = message ? message : "failed";
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return error;
}

} // namespace

TEST(DatabaseKey, FileWithoutSaltGetsThePassphrase)
{
    TempFolder folder;
    std::ofstream(folder.file("empty.mdb"));
    std::ofstream(folder.file("short.mdb")) << std::string(kSaltSize - 1, 's');
    for (const char *name : {"missing.mdb", "empty.mdb", "short.mdb"})
        EXPECT_EQ(KeyForFile(folder.file(name), kPassphrase), kPassphrase) << name;
}

// The key given for a file's salt is the one SQLCipher stretches from the passphrase itself: a file
// keyed either way opens the other way, so the files stay what they were.
TEST(DatabaseKey, FilesOpenAsWithSqlCiphersOwnStretch)
{
    TempFolder folder;
    const std::string byPassphrase = folder.file("a.mdb");
    ASSERT_EQ(RunSql(byPassphrase, kPassphrase, "CREATE TABLE t (x); INSERT INTO t VALUES ('written by passphrase')"),
              "");
    const std::string key = KeyForFile(byPassphrase, kPassphrase);
    ASSERT_TRUE(key.starts_with("x'")) << key;
    std::vector<std::string> rows;
    EXPECT_EQ(RunSql(byPassphrase, key, "INSERT INTO t VALUES ('written by key'); SELECT x FROM t", &rows), "");
    EXPECT_EQ(rows, (std::vector<std::string>{"written by passphrase", "written by key"}));
    rows.clear();
    EXPECT_EQ(RunSql(byPassphrase, kPassphrase, "SELECT x FROM t", &rows), "");
    EXPECT_EQ(rows.size(), 2u);

    // Another passphrase over the same salt is another key, not the one kept for the first.
    EXPECT_NE(KeyForFile(byPassphrase, "another"), key);
    EXPECT_NE(RunSql(byPassphrase, KeyForFile(byPassphrase, "another"), "SELECT x FROM t"), "");
}

// A database saved by an earlier version of the program (four saves, a delete, no clean close):
// SQLCipher opens it with the passphrase, and the store loads it and carries on.
TEST(DatabaseKey, EarlierVersionsFileStillOpens)
{
    TempFolder folder;
    const std::string path = folder.file("tanvel.mdb");
    std::filesystem::copy_file(std::string(TANVEL_TEST_DATA) + "/earlier-version.mdb", path);
    std::vector<std::string> rows;
    EXPECT_EQ(RunSql(path, kPassphrase, "SELECT zhu_gua FROM data_history ORDER BY id", &rows), "");
    EXPECT_EQ(rows, (std::vector<std::string>{"乾", "屯", "蒙"}));

    std::vector<std::string> alerts;
    HistoryStore store([&](const std::string &t) { alerts.push_back(t); });
    ASSERT_TRUE(store.Open(path));
    store.LoadHistory();
    ASSERT_EQ(store.m_total_count, 3);
    EXPECT_EQ(store.m_records[2].zhu_gua, "屯");
    EXPECT_EQ(store.m_records[3].order, 3); // renumbered after the delete
    EXPECT_EQ(store.m_records[3].peihe_way, "股票代码：600033");
    HistoryRecord next = store.m_records[3];
    next.order = 4;
    EXPECT_TRUE(store.SaveCurrentRecord(next));
    EXPECT_EQ(store.m_total_count, 4);
    EXPECT_GT(store.Changes(), 0); // the counter was added and counts
    store.Close();
    rows.clear();
    EXPECT_EQ(RunSql(path, kPassphrase, "SELECT \"order\" FROM data_history ORDER BY id", &rows), "");
    EXPECT_EQ(rows, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(alerts.empty());
}
