#pragma once

// Small pieces over the SQLite C interface shared by the history store, the journal and the ledger:
// a prepared statement that finalises itself, a text column read whole, values bound, a statement
// run to its end, and a transaction that rolls back unless committed.

#include "SqliteLibrary.h"

#include <memory>
#include <string>

namespace tanvel::sql {

struct StmtDeleter {
    void operator()(sqlite3_stmt *s) const { Sql().sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

inline Stmt Prepare(sqlite3 *db, const std::string &text)
{
    sqlite3_stmt *s = nullptr;
    if (!db || Sql().sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &s, nullptr) != SQLITE_OK) {
        Sql().sqlite3_finalize(s);
        return nullptr;
    }
    return Stmt(s);
}

// A column's text with its length, so an embedded NUL does not cut it; NULL reads as empty.
inline std::string Text(sqlite3_stmt *s, int column)
{
    const auto *p = reinterpret_cast<const char *>(Sql().sqlite3_column_text(s, column));
    return p ? std::string(p, static_cast<std::size_t>(Sql().sqlite3_column_bytes(s, column))) : std::string();
}

// Binding values; true when SQLite took them. A key of 0 binds as NULL (no such row).
inline bool Bind(sqlite3_stmt *s, int index, long long value)
{
    return Sql().sqlite3_bind_int64(s, index, value) == SQLITE_OK;
}

inline bool BindKeyOrNull(sqlite3_stmt *s, int index, long long key)
{
    return (key != 0 ? Sql().sqlite3_bind_int64(s, index, key) : Sql().sqlite3_bind_null(s, index)) == SQLITE_OK;
}

inline bool BindText(sqlite3_stmt *s, int index, const std::string &text)
{
    return Sql().sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

inline bool BindBytes(sqlite3_stmt *s, int index, const std::string &bytes)
{
    return Sql().sqlite3_bind_blob(s, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// Runs a prepared statement once to its end and makes it ready for the next run.
inline bool Run(sqlite3_stmt *s)
{
    const bool done = Sql().sqlite3_step(s) == SQLITE_DONE;
    return Sql().sqlite3_reset(s) == SQLITE_OK && done;
}

class Transaction {
public:
    explicit Transaction(sqlite3 *db) : m_db(db)
    {
        m_open = db && Sql().sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction()
    {
        if (m_open)
            Sql().sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    bool IsOpen() const { return m_open; }
    bool Commit()
    {
        if (!m_open || Sql().sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        m_open = false;
        return true;
    }

private:
    sqlite3 *m_db;
    bool m_open = false;
};

} // namespace tanvel::sql
