/*
 * Reads and writes one prediction's outcome through nine statements, prepared once on the caller's
 * connection and used again for each key. An outcome is a change in data_outcome, a halt in
 * data_outcome_halted, or neither. Write sets the chosen table and clears the other, so only the
 * chosen state is left. No transaction is opened here: the caller's transaction groups the writes.
 */
#include "OutcomeWriter.h"

namespace tanvel {

namespace {

using sql::Bind;
using sql::BindText;
using sql::Prepare;
using sql::Run;

} // namespace

OutcomeWriter::OutcomeWriter(sqlite3 *db)
    : m_exists(Prepare(db, "SELECT 1 FROM data_history WHERE id = ?")),
      m_value(Prepare(db, "SELECT change, by_hand, file FROM data_outcome WHERE history_id = ?")),
      m_halt(Prepare(db, "SELECT file FROM data_outcome_halted WHERE history_id = ?")),
      m_set(Prepare(db, "INSERT OR REPLACE INTO data_outcome (history_id, change, by_hand, file) VALUES (?, ?, ?, ?)")),
      m_unset(Prepare(db, "DELETE FROM data_outcome WHERE history_id = ?")),
      m_halt_set(Prepare(db, "INSERT OR REPLACE INTO data_outcome_halted (history_id, file) VALUES (?, ?)")),
      m_halt_unset(Prepare(db, "DELETE FROM data_outcome_halted WHERE history_id = ?")),
      m_name(Prepare(db, "INSERT OR IGNORE INTO data_outcome_file (name) VALUES (?)")),
      m_key(Prepare(db, "SELECT id FROM data_outcome_file WHERE name = ?"))
{
}

bool OutcomeWriter::IsReady() const
{
    // This must be true before any other method is used, because they use the statements without
    // checking them. It is false when any statement failed to prepare, as when the journal's
    // tables are missing.
    return m_exists && m_value && m_halt && m_set && m_unset && m_halt_set && m_halt_unset && m_name && m_key;
}

bool OutcomeWriter::Exists(long long id, bool &exists)
{
    sqlite3_stmt *s = m_exists.get();
    if (!Bind(s, 1, id))
        return false;
    const int rc = Sql().sqlite3_step(s);
    exists = rc == SQLITE_ROW;
    // Any step result other than a row or the end counts as an error. The reset runs either way,
    // so the statement is free for the next key.
    return Sql().sqlite3_reset(s) == SQLITE_OK && (rc == SQLITE_ROW || rc == SQLITE_DONE);
}

bool OutcomeWriter::Read(long long id, Held &held)
{
    held = Held{};
    sqlite3_stmt *v = m_value.get();
    if (!Bind(v, 1, id))
        return false;
    int rc = Sql().sqlite3_step(v);
    if (rc == SQLITE_ROW) {
        held.kind = kChange;
        held.change = Sql().sqlite3_column_double(v, 0);
        held.by_hand = Sql().sqlite3_column_int(v, 1) != 0;
        held.file = Sql().sqlite3_column_int64(v, 2); // NULL reads as 0
    }
    if (Sql().sqlite3_reset(v) != SQLITE_OK || (rc != SQLITE_ROW && rc != SQLITE_DONE))
        return false;
    // A change ends the read. The halt table is only asked when data_outcome has no row, so a
    // prediction held in both tables reads as a change.
    if (held.kind == kChange)
        return true;
    sqlite3_stmt *h = m_halt.get();
    if (!Bind(h, 1, id))
        return false;
    rc = Sql().sqlite3_step(h);
    if (rc == SQLITE_ROW) {
        held.kind = kHalted;
        held.file = Sql().sqlite3_column_int64(h, 0);
    }
    return Sql().sqlite3_reset(h) == SQLITE_OK && (rc == SQLITE_ROW || rc == SQLITE_DONE);
}

bool OutcomeWriter::Write(long long id, const Held &held)
{
    switch (held.kind) {
    // The new state is written before the other table is cleared; the chain stops and returns
    // false at the first step that fails.
    case kChange:
        return Bind(m_set.get(), 1, id) && Sql().sqlite3_bind_double(m_set.get(), 2, held.change) == SQLITE_OK &&
               Sql().sqlite3_bind_int(m_set.get(), 3, held.by_hand ? 1 : 0) == SQLITE_OK &&
               sql::BindKeyOrNull(m_set.get(), 4, held.file) && Run(m_set.get()) && Remove(m_halt_unset.get(), id);
    case kHalted:
        return Bind(m_halt_set.get(), 1, id) && sql::BindKeyOrNull(m_halt_set.get(), 2, held.file) && Run(m_halt_set.get()) &&
               Remove(m_unset.get(), id);
    // kNone, and any other kind, clears both tables, leaving the prediction with no outcome.
    default:
        return Remove(m_unset.get(), id) && Remove(m_halt_unset.get(), id);
    }
}

bool OutcomeWriter::FileKey(const std::string &name, long long &key)
{
    // The name is inserted only when absent, then its key is looked up, so a known name keeps the
    // key it had. When no row comes back the key is 0 and the result false.
    if (!BindText(m_name.get(), 1, name) || !Run(m_name.get()) || !BindText(m_key.get(), 1, name))
        return false;
    const int rc = Sql().sqlite3_step(m_key.get());
    key = rc == SQLITE_ROW ? Sql().sqlite3_column_int64(m_key.get(), 0) : 0;
    return Sql().sqlite3_reset(m_key.get()) == SQLITE_OK && rc == SQLITE_ROW;
}

bool OutcomeWriter::Remove(sqlite3_stmt *s, long long id)
{
    return Bind(s, 1, id) && Run(s);
}

} // namespace tanvel
