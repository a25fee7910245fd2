#pragma once

// Damage as a disk or a careless copy leaves it in a history database: one table's page zeroed, the
// last page cut off. Also the bytes of a file, to tell whether it was touched.

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1 // sqlite3_key is declared only with it
#endif

#include "HistoryStore.h"

#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tanvel {

inline std::string FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Zeroes the root page of a table (the whole table while it fits one page), as a bad sector would.
inline bool ZeroPageOf(const std::string &database, const std::string &table)
{
    sqlite3 *db = nullptr;
    long long page = 0, size = 0;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_key(db, HistoryStore::kKey, 11) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        const std::string sql = "SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            page = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            size = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    if (page < 2 || size <= 0)
        return false;
    std::fstream f(database, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>((page - 1) * size));
    f << std::string(static_cast<std::size_t>(size), '\0');
    return static_cast<bool>(f);
}

// Cuts the last page off the file, as a copy that ran out of room would.
inline bool CutLastPage(const std::string &database)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(database, ec);
    if (ec || size < 2048)
        return false;
    std::filesystem::resize_file(database, size - 1024, ec);
    return !ec;
}

} // namespace tanvel
