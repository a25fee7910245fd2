#include "SqliteLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace tanvel {
namespace {

// Without its library the store must see a database it cannot open, never call through a null
// pointer, and never take the file for damaged or missing (which would let a backup replace it).
TEST(SqliteLibrary, AMissingLibraryOpensNothingAndSaysWhy)
{
    const SqliteLibrary missing("libtanvel-no-such-sqlcipher.so.0");
    sqlite3 *db = reinterpret_cast<sqlite3 *>(&db);
    EXPECT_EQ(missing.sqlite3_open_v2("/tmp/any.mdb", &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_CANTOPEN);
    EXPECT_EQ(db, nullptr);
    EXPECT_EQ(missing.sqlite3_errcode(db), SQLITE_CANTOPEN);
    EXPECT_NE(std::string(missing.sqlite3_errmsg(db)).find("libtanvel-no-such-sqlcipher.so.0"), std::string::npos);
    EXPECT_EQ(missing.sqlite3_close_v2(db), SQLITE_OK);
}

TEST(SqliteLibrary, TheProgramsLibraryIsSqlcipher)
{
    const SqliteLibrary &sql = Sql();
    EXPECT_TRUE(sql.library.Error().empty()) << sql.library.Error();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sql.sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // sqlite3_key exists only in SQLCipher: a plain SQLite of the same soname would have failed.
    EXPECT_EQ(sql.sqlite3_key(db, "k", 1), SQLITE_OK);
    EXPECT_EQ(sql.sqlite3_close_v2(db), SQLITE_OK);
}

} // namespace
} // namespace tanvel
