#pragma once

// Damage as a disk or a careless copy leaves it in a history database: one table's page zeroed, the
// last page cut off. Also the bytes of a file, to tell whether it was touched.

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1 // sqlite3_key is declared only with it
#endif

#include "DatabaseKey.h"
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

// Whether the row with that key of table reads, with the key the program derives once per salt.
inline bool ReadsRow(const std::string &database, const std::string &table, long long key)
{
    sqlite3 *db = nullptr;
    const std::string raw = KeyForFile(database, HistoryStore::kKey);
    sqlite3_stmt *s = nullptr;
    const std::string sql = "SELECT * FROM " + table + " WHERE rowid = " + std::to_string(key);
    const bool reads = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                       sqlite3_key(db, raw.data(), static_cast<int>(raw.size())) == SQLITE_OK &&
                       sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return reads;
}

// Zeroes the page that holds the row with that key of table, found by trying each page on a copy:
// a bad sector in the middle of the table, with rows that read on both sides of it (the first, and
// the one with twice the key).
inline bool DamagePageHolding(const std::string &database, const std::string &table, long long key)
{
    constexpr long long kPage = 1024; // SQLCipher's page
    const auto pages = static_cast<long long>(std::filesystem::file_size(database)) / kPage;
    const std::string trial = database + ".trial";
    for (long long page = 2; page <= pages; ++page) {
        // Removed first: MinGW's library refuses to copy over an existing file even when told to.
        std::filesystem::remove(trial);
        std::filesystem::copy_file(database, trial);
        {
            std::fstream f(trial, std::ios::binary | std::ios::in | std::ios::out);
            f.seekp(static_cast<std::streamoff>((page - 1) * kPage));
            f << std::string(static_cast<std::size_t>(kPage), '\0');
        }
        if (!ReadsRow(trial, table, key) && ReadsRow(trial, table, 1) && ReadsRow(trial, table, 2 * key)) {
            std::filesystem::rename(trial, database);
            return true;
        }
    }
    std::filesystem::remove(trial);
    return false;
}

} // namespace tanvel
