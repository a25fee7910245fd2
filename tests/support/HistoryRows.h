#pragma once

// Rows written straight into an existing history database in one transaction: named "1", "2", …
// with orders 1, 2, …, as if saved one by one, for tests that need many rows quickly.

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1 // sqlite3_key is declared only with it
#endif

#include "HistoryStore.h"

#include <sqlcipher/sqlite3.h>

#include <string>

namespace tanvel {

inline bool AddHistoryRows(const std::string &databasePath, int rows)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(databasePath.c_str(), &db) == SQLITE_OK &&
              sqlite3_key(db, HistoryStore::kKey, 11) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (int i = 1; ok && i <= rows; ++i) {
        const std::string sql = "INSERT INTO data_history (\"order\", obj_date, zhu_gua, yao, hu_gua, bian_gua, "
                                "make_gua_way, peihe_way, m_top_gua, m_bottom_gua, m_change_yao) VALUES (" +
                                std::to_string(i) + ", 40820.0, '" + std::to_string(i) +
                                "', '初爻动', '乾', '乾', '时间起卦法', '无', 1, 1, 1)";
        ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace tanvel
