#include "DatabaseKey.h"
#include "HistoryStore.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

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

// The stretch is PBKDF2-HMAC-SHA1 (test vectors from RFC 6070), and gives the program's key for a
// file's salt exactly as OpenSSL's, which SQLCipher uses for its own stretch: files made with either
// open with the other.
TEST(DatabaseKey, StretchIsPbkdf2HmacSha1)
{
    struct Case {
        std::string passphrase, salt;
        int rounds;
        const char *hex;
    };
    const Case cases[] = {
        {"password", "salt", 1, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"password", "salt", 4096, "4b007901b765489abead49d926f721d065a429c1"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    const auto hex = [](const std::vector<std::uint8_t> &bytes) {
        std::string text;
        for (std::uint8_t b : bytes) {
            static constexpr char kHex[] = "0123456789abcdef";
            text += kHex[b >> 4];
            text += kHex[b & 15];
        }
        return text;
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> key(std::strlen(c.hex) / 2);
        const std::vector<std::uint8_t> salt(c.salt.begin(), c.salt.end());
        ASSERT_TRUE(StretchPassphrase(c.passphrase, salt, c.rounds, key));
        EXPECT_EQ(hex(key), c.hex) << c.passphrase;
    }

    const Salt salt = {0x5a, 0x01, 0xfe, 0x00, 0x33, 0x9c, 0x42, 0x17, 0x80, 0x7f, 0xee, 0x10, 0x2b, 0xc4, 0x66, 0x09};
    std::array<std::uint8_t, 32> ours{}, openssl{};
    ASSERT_TRUE(StretchPassphrase(kPassphrase, salt, kKeyRounds, ours));
    ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(kPassphrase, 11, salt.data(), static_cast<int>(salt.size()), kKeyRounds,
                                     static_cast<int>(openssl.size()), openssl.data()),
              1);
    EXPECT_EQ(ours, openssl);

    TempFolder folder;
    const std::string file = folder.file("salted.mdb");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(salt.data()), salt.size());
    EXPECT_EQ(KeyForFile(file, kPassphrase), "x'" + [&] {
        std::string upper;
        for (char ch : hex(std::vector<std::uint8_t>(openssl.begin(), openssl.end())))
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return upper;
    }() + "'");
}
