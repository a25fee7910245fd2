#include "JournalStore.h"

#include "HistoryStore.h"
#include "SqlStatement.h"

#include <array>

namespace tanvel {

namespace {

using sql::Prepare;
using sql::Stmt;
using sql::Transaction;

// Every outcome change raises the store's change counter in its own transaction, so the backup
// knows the file moved on.
constexpr const char *kSchema = R"sql(
CREATE TABLE IF NOT EXISTS data_outcome (
    history_id INTEGER PRIMARY KEY REFERENCES data_history(id),
    change REAL NOT NULL,
    by_hand INTEGER NOT NULL
);
CREATE TRIGGER IF NOT EXISTS data_outcome_with_history AFTER DELETE ON data_history
BEGIN DELETE FROM data_outcome WHERE history_id = old.id; END;
CREATE TRIGGER IF NOT EXISTS data_outcome_added AFTER INSERT ON data_outcome
BEGIN UPDATE history_changes SET n = n + 1; END;
CREATE TRIGGER IF NOT EXISTS data_outcome_changed AFTER UPDATE ON data_outcome
BEGIN UPDATE history_changes SET n = n + 1; END;
CREATE TRIGGER IF NOT EXISTS data_outcome_removed AFTER DELETE ON data_outcome
BEGIN UPDATE history_changes SET n = n + 1; END;
)sql";

constexpr const char *kHistoryColumns =
    R"(h.id, h."order", h.obj_date, h.zhu_gua, h.yao, h.hu_gua, h.bian_gua, h.make_gua_way, h.peihe_way, )"
    R"(h.m_top_gua, h.m_bottom_gua, h.m_change_yao)";

} // namespace

sqlite3 *JournalStore::Connection() const
{
    return m_history.connection();
}

bool JournalStore::HasTable()
{
    Stmt s = Prepare(Connection(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'data_outcome'");
    return s && sqlite3_step(s.get()) == SQLITE_ROW;
}

bool JournalStore::EnsureTables()
{
    if (HasTable())
        return true;
    // The store adds the counter to every file it can write; a file without it (one opened
    // read-only) gets no outcome table either.
    if (m_history.Changes() < 0)
        return false;
    Transaction t(Connection());
    return t.IsOpen() && sqlite3_exec(Connection(), kSchema, nullptr, nullptr, nullptr) == SQLITE_OK && t.Commit();
}

bool JournalStore::Read(const std::string &where, int firstPosition, std::vector<JournalRow> &rows)
{
    rows.clear();
    const bool outcomes = HasTable();
    const std::string text = std::string("SELECT ") + kHistoryColumns +
                             (outcomes ? ", o.change, o.by_hand FROM data_history h LEFT JOIN data_outcome o "
                                         "ON o.history_id = h.id"
                                       : ", NULL, NULL FROM data_history h") +
                             where + " ORDER BY h.id";
    Stmt s = Prepare(Connection(), text);
    if (!s)
        return false;
    int rc;
    int position = firstPosition;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt *p = s.get();
        JournalRow row;
        row.id = sqlite3_column_int64(p, 0);
        HistoryRecord &r = row.record;
        r.order = position++; // the orders stay 1 … rows, so a row's order is its position
        HistoryStore::ReadRecordColumns(p, 2, r);
        row.has_outcome = sqlite3_column_type(p, 12) != SQLITE_NULL;
        if (row.has_outcome) {
            row.change = sqlite3_column_double(p, 12);
            row.by_hand = sqlite3_column_int(p, 13) != 0;
        }
        rows.push_back(std::move(row));
    }
    return rc == SQLITE_DONE;
}

bool JournalStore::ReadAll(std::vector<JournalRow> &rows)
{
    return Read(std::string(), 1, rows);
}

bool JournalStore::ReadEntries(std::vector<JournalEntry> &entries)
{
    entries.clear();
    if (!HasTable())
        return Prepare(Connection(), "SELECT 1 FROM data_history LIMIT 1") != nullptr;
    Stmt s = Prepare(Connection(), "SELECT h.obj_date, h.m_top_gua, h.m_bottom_gua, h.m_change_yao, o.change "
                                   "FROM data_outcome o JOIN data_history h ON h.id = o.history_id");
    if (!s)
        return false;
    // Ratings by trigrams and line, looked up once each.
    std::array<std::array<int, 3>, 9 * 9 * 7> ratings{};
    std::array<bool, 9 * 9 * 7> known{};
    HistoryRecord record;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt *p = s.get();
        record.obj_date = COleDateTime(sqlite3_column_double(p, 0));
        record.m_top_gua = sqlite3_column_int(p, 1);
        record.m_bottom_gua = sqlite3_column_int(p, 2);
        record.m_change_yao = sqlite3_column_int(p, 3);
        JournalEntry e;
        e.ymd = RecordYmd(record);
        e.change = sqlite3_column_double(p, 4);
        const bool inRange = record.m_top_gua >= 0 && record.m_top_gua <= 8 && record.m_bottom_gua >= 0 &&
                             record.m_bottom_gua <= 8 && record.m_change_yao >= 0 && record.m_change_yao <= 6;
        if (inRange) {
            const auto k = static_cast<std::size_t>((record.m_top_gua * 9 + record.m_bottom_gua) * 7 + record.m_change_yao);
            if (!known[k]) {
                ratings[k] = RecordRatings(record);
                known[k] = true;
            }
            e.scores = ratings[k];
        } else {
            e.scores = RecordRatings(record);
        }
        entries.push_back(e);
    }
    return rc == SQLITE_DONE;
}

bool JournalStore::ReadAt(int position, JournalRow &row)
{
    if (position < 1)
        return false;
    std::vector<JournalRow> rows;
    const std::string where =
        " WHERE h.id = (SELECT id FROM data_history ORDER BY id LIMIT 1 OFFSET " + std::to_string(position - 1) + ")";
    if (!Read(where, position, rows) || rows.size() != 1)
        return false;
    row = std::move(rows.front());
    return true;
}

bool JournalStore::SetOutcome(long long id, double change)
{
    if (!EnsureTables())
        return false;
    Transaction t(Connection());
    // The SQLCipher of Debian 12 is SQLite 3.15: no upsert, so a row is replaced whole.
    Stmt s = Prepare(Connection(), "INSERT OR REPLACE INTO data_outcome (history_id, change, by_hand) "
                                   "SELECT id, ?, 1 FROM data_history WHERE id = ?");
    return t.IsOpen() && s && sqlite3_bind_double(s.get(), 1, change) == SQLITE_OK &&
           sqlite3_bind_int64(s.get(), 2, id) == SQLITE_OK && sqlite3_step(s.get()) == SQLITE_DONE &&
           sqlite3_changes(Connection()) == 1 && (s.reset(), t.Commit());
}

bool JournalStore::ClearOutcome(long long id)
{
    if (!HasTable())
        return true;
    Transaction t(Connection());
    Stmt s = Prepare(Connection(), "DELETE FROM data_outcome WHERE history_id = ?");
    return t.IsOpen() && s && sqlite3_bind_int64(s.get(), 1, id) == SQLITE_OK &&
           sqlite3_step(s.get()) == SQLITE_DONE && (s.reset(), t.Commit());
}

int JournalStore::ApplyImport(const ImportPlan &plan, bool overwriteTyped)
{
    if (plan.fills.empty() && (!overwriteTyped || plan.typed.empty()))
        return 0;
    if (!EnsureTables())
        return -1;
    Transaction t(Connection());
    Stmt s = Prepare(Connection(), "INSERT OR REPLACE INTO data_outcome (history_id, change, by_hand) VALUES (?, ?, 0)");
    if (!t.IsOpen() || !s)
        return -1;
    int written = 0;
    auto write = [&](const std::vector<std::pair<long long, double>> &values) {
        for (const auto &[id, change] : values) {
            sqlite3_stmt *p = s.get();
            if (sqlite3_bind_int64(p, 1, id) != SQLITE_OK || sqlite3_bind_double(p, 2, change) != SQLITE_OK ||
                sqlite3_step(p) != SQLITE_DONE || sqlite3_reset(p) != SQLITE_OK)
                return false;
            ++written;
        }
        return true;
    };
    if (!write(plan.fills) || (overwriteTyped && !write(plan.typed)))
        return -1;
    s.reset();
    return t.Commit() ? written : -1;
}

} // namespace tanvel
