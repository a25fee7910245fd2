#pragma once

// SQLCipher, opened with the first database rather than linked: loading it, and OpenSSL with it,
// before the main window shows cost every start-up some 1.5 ms, and the program opens its
// database only once the window is painted. The store calls SQLite through Sql().

#include "base/LazyLibrary.h"
#include "base/LibraryNames.h"

#include <sqlite3.h>

namespace tanvel {

inline constexpr const char *kSqlcipherSoname = kSqlcipherLibrary;

struct SqliteLibrary {
    // When the library or one of its functions cannot be found, opening a database fails with
    // SQLITE_CANTOPEN (and errmsg says why), so no file is ever judged by a missing library.
    explicit SqliteLibrary(const char *soname = kSqlcipherSoname);

    LazyLibrary library;
    TANVEL_LAZY_FUNCTION(library, sqlite3_open_v2);
    TANVEL_LAZY_FUNCTION(library, sqlite3_close_v2);
    TANVEL_LAZY_FUNCTION(library, sqlite3_key);
    TANVEL_LAZY_FUNCTION(library, sqlite3_busy_timeout);
    TANVEL_LAZY_FUNCTION(library, sqlite3_exec);
    TANVEL_LAZY_FUNCTION(library, sqlite3_errcode);
    TANVEL_LAZY_FUNCTION(library, sqlite3_errmsg);
    TANVEL_LAZY_FUNCTION(library, sqlite3_changes);
    TANVEL_LAZY_FUNCTION(library, sqlite3_db_readonly);
    TANVEL_LAZY_FUNCTION(library, sqlite3_db_filename);
    TANVEL_LAZY_FUNCTION(library, sqlite3_prepare_v2);
    TANVEL_LAZY_FUNCTION(library, sqlite3_step);
    TANVEL_LAZY_FUNCTION(library, sqlite3_reset);
    TANVEL_LAZY_FUNCTION(library, sqlite3_finalize);
    TANVEL_LAZY_FUNCTION(library, sqlite3_bind_int);
    TANVEL_LAZY_FUNCTION(library, sqlite3_bind_int64);
    TANVEL_LAZY_FUNCTION(library, sqlite3_bind_double);
    TANVEL_LAZY_FUNCTION(library, sqlite3_bind_text);
    TANVEL_LAZY_FUNCTION(library, sqlite3_bind_null);
    TANVEL_LAZY_FUNCTION(library, sqlite3_bind_blob);
    TANVEL_LAZY_FUNCTION(library, sqlite3_last_insert_rowid);
    TANVEL_LAZY_FUNCTION(library, sqlite3_column_type);
    TANVEL_LAZY_FUNCTION(library, sqlite3_column_int);
    TANVEL_LAZY_FUNCTION(library, sqlite3_column_int64);
    TANVEL_LAZY_FUNCTION(library, sqlite3_column_double);
    TANVEL_LAZY_FUNCTION(library, sqlite3_column_text);
    TANVEL_LAZY_FUNCTION(library, sqlite3_column_blob);
    TANVEL_LAZY_FUNCTION(library, sqlite3_column_bytes);
};

// The program's SQLCipher, loaded on first use.
const SqliteLibrary &Sql();

} // namespace tanvel
