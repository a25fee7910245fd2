/*
 * Keeps the process's one loaded SQLite library behind Sql(). If loading fails, open, close,
 * errcode and errmsg are pointed at the functions here, so every open fails with SQLITE_CANTOPEN
 * and errmsg reports why from one shared string.
 */
#include "SqliteLibrary.h"

#include <string>

namespace tanvel {

namespace {

// Why the library is missing, for errmsg: one process has one SQLCipher.
std::string &LoadError()
{
    static std::string error;
    return error;
}

// The handle is set to null so that a caller which closes whatever open gave back closes nothing.
int CannotOpen(const char *, sqlite3 **db, int, const char *)
{
    if (db)
        *db = nullptr;
    return SQLITE_CANTOPEN;
}

int CloseNothing(sqlite3 *)
{
    return SQLITE_OK;
}

int ErrorCode(sqlite3 *)
{
    return SQLITE_CANTOPEN;
}

const char *ErrorMessage(sqlite3 *)
{
    return LoadError().c_str();
}

} // namespace

SqliteLibrary::SqliteLibrary(const char *soname) : library(soname)
{
    if (library.Error().empty())
        return;
    LoadError() = "SQLCipher cannot be loaded: " + library.Error();
    sqlite3_open_v2 = &CannotOpen;
    sqlite3_close_v2 = &CloseNothing;
    sqlite3_errcode = &ErrorCode;
    sqlite3_errmsg = &ErrorMessage;
}

const SqliteLibrary &Sql()
{
    static const SqliteLibrary sqlcipher;
    return sqlcipher;
}

} // namespace tanvel
