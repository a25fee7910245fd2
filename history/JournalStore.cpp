#include "JournalStore.h"

#include "HistoryStore.h"
#include "OutcomeWriter.h"
#include "RowLedger.h"
#include "SqlStatement.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tanvel {

namespace {

using sql::Bind;
using sql::Prepare;
using sql::Run;
using sql::Stmt;
using sql::Transaction;

// The first version's table. Every outcome change raises the store's change counter in its own
// transaction, so the backup knows the file moved on.
constexpr const char *kOutcomeSchema = R"sql(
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

// Added later: where an imported value came from, halted days, and the last import's undo. The
// file names sit in a table of their own, so an outcome's row grows by a small number only: the
// statistics read every row. Halted days have a table of their own, so an earlier version, which
// reads every data_outcome row as a change, never counts them as flat days. kind: 0 no outcome,
// 1 a change, 2 halted; file: the key of a data_outcome_file row, NULL when typed or not known.
constexpr const char *kFileColumn = "ALTER TABLE data_outcome ADD COLUMN file INTEGER;";
constexpr const char *kLaterSchema = R"sql(
CREATE TABLE IF NOT EXISTS data_outcome_file (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE
);
CREATE TABLE IF NOT EXISTS data_outcome_halted (
    history_id INTEGER PRIMARY KEY REFERENCES data_history(id),
    file INTEGER
);
CREATE TABLE IF NOT EXISTS data_import_undo (
    history_id INTEGER PRIMARY KEY,
    before_kind INTEGER NOT NULL,
    before_change REAL,
    before_by_hand INTEGER,
    before_file INTEGER,
    after_kind INTEGER NOT NULL,
    after_change REAL,
    file INTEGER NOT NULL
);
CREATE TRIGGER IF NOT EXISTS data_outcome_halted_with_history AFTER DELETE ON data_history
BEGIN DELETE FROM data_outcome_halted WHERE history_id = old.id; DELETE FROM data_import_undo WHERE history_id = old.id; END;
CREATE TRIGGER IF NOT EXISTS data_outcome_halted_added AFTER INSERT ON data_outcome_halted
BEGIN UPDATE history_changes SET n = n + 1; END;
CREATE TRIGGER IF NOT EXISTS data_outcome_halted_changed AFTER UPDATE ON data_outcome_halted
BEGIN UPDATE history_changes SET n = n + 1; END;
CREATE TRIGGER IF NOT EXISTS data_outcome_halted_removed AFTER DELETE ON data_outcome_halted
BEGIN UPDATE history_changes SET n = n + 1; END;
)sql";

constexpr const char *kHistoryColumns =
    R"(h.id, h."order", h.obj_date, h.zhu_gua, h.yao, h.hu_gua, h.bian_gua, h.make_gua_way, h.peihe_way, )"
    R"(h.m_top_gua, h.m_bottom_gua, h.m_change_yao)";

using Held = OutcomeWriter::Held;
constexpr int kChange = OutcomeWriter::kChange;
constexpr int kHalted = OutcomeWriter::kHalted;

} // namespace

sqlite3 *JournalStore::Connection() const
{
    return m_history.connection();
}

JournalStore::Schema JournalStore::ReadSchema()
{
    return ReadSchemaOf(Connection());
}

JournalStore::Schema JournalStore::ReadSchemaOf(sqlite3 *db)
{
    Schema schema;
    Stmt s = Prepare(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN "
                                   "('data_outcome', 'data_outcome_file', 'data_outcome_halted', 'data_import_undo')");
    while (s && Sql().sqlite3_step(s.get()) == SQLITE_ROW) {
        const std::string name = sql::Text(s.get(), 0);
        schema.outcome |= name == "data_outcome";
        schema.files |= name == "data_outcome_file";
        schema.halted |= name == "data_outcome_halted";
        schema.undo |= name == "data_import_undo";
    }
    if (schema.outcome) {
        Stmt columns = Prepare(db, "PRAGMA table_info(data_outcome)");
        while (columns && Sql().sqlite3_step(columns.get()) == SQLITE_ROW)
            schema.file |= sql::Text(columns.get(), 1) == "file";
    }
    return schema;
}

bool JournalStore::EnsureTables()
{
    return EnsureTablesIn(Connection());
}

bool JournalStore::EnsureTablesIn(sqlite3 *db)
{
    const Schema schema = ReadSchemaOf(db);
    if (schema.Whole())
        return true;
    // The store adds the counter to every file it can write; a file without it (one opened
    // read-only) gets no outcome table either.
    if (Prepare(db, "SELECT n FROM history_changes") == nullptr)
        return false;
    // A new file, or one from an earlier version, gets everything at once or nothing.
    Transaction t(db);
    const auto exec = [db](const char *text) { return Sql().sqlite3_exec(db, text, nullptr, nullptr, nullptr) == SQLITE_OK; };
    return t.IsOpen() && (schema.outcome || exec(kOutcomeSchema)) && (schema.file || exec(kFileColumn)) &&
           exec(kLaterSchema) && RowLedger::AddOutcomeTriggers(db) && t.Commit();
}

bool JournalStore::Read(const std::string &where, int firstPosition, std::vector<JournalRow> &rows)
{
    rows.clear();
    const Schema schema = ReadSchema();
    std::string text = std::string("SELECT ") + kHistoryColumns;
    const bool files = schema.Whole();
    text += schema.outcome ? (files ? ", o.change, o.by_hand, fo.name" : ", o.change, o.by_hand, NULL")
                           : ", NULL, NULL, NULL";
    text += files ? ", s.history_id IS NOT NULL, fs.name" : ", 0, NULL";
    text += " FROM data_history h";
    if (schema.outcome)
        text += " LEFT JOIN data_outcome o ON o.history_id = h.id";
    if (files)
        text += " LEFT JOIN data_outcome_file fo ON fo.id = o.file"
                " LEFT JOIN data_outcome_halted s ON s.history_id = h.id"
                " LEFT JOIN data_outcome_file fs ON fs.id = s.file";
    text += where + " ORDER BY h.id";
    Stmt s = Prepare(Connection(), text);
    if (!s)
        return false;
    int rc;
    int position = firstPosition;
    while ((rc = Sql().sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt *p = s.get();
        JournalRow row;
        row.id = Sql().sqlite3_column_int64(p, 0);
        HistoryRecord &r = row.record;
        r.order = position++; // the orders stay 1 … rows, so a row's order is its position
        HistoryStore::ReadRecordColumns(p, 2, r);
        row.has_outcome = Sql().sqlite3_column_type(p, 12) != SQLITE_NULL;
        if (row.has_outcome) {
            row.change = Sql().sqlite3_column_double(p, 12);
            row.by_hand = Sql().sqlite3_column_int(p, 13) != 0;
            row.source = sql::Text(p, 14);
        } else if (Sql().sqlite3_column_int(p, 15) != 0) {
            row.suspended = true;
            row.source = sql::Text(p, 16);
        }
        rows.push_back(std::move(row));
    }
    return rc == SQLITE_DONE;
}

bool JournalStore::ReadAll(std::vector<JournalRow> &rows)
{
    return Read(std::string(), 1, rows);
}

bool JournalStore::ReadRange(int first, int count, std::vector<JournalRow> &rows)
{
    rows.clear();
    if (first < 1 || count <= 0)
        return first >= 1;
    const std::string where = " WHERE h.id IN (SELECT id FROM data_history ORDER BY id LIMIT " +
                              std::to_string(count) + " OFFSET " + std::to_string(first - 1) + ")";
    return Read(where, first, rows);
}

bool JournalStore::ReadEntries(std::vector<JournalEntry> &entries)
{
    entries.clear();
    const Schema schema = ReadSchema();
    if (!schema.outcome)
        return Prepare(Connection(), "SELECT 1 FROM data_history LIMIT 1") != nullptr;
    std::string text = "SELECT h.obj_date, h.m_top_gua, h.m_bottom_gua, h.m_change_yao, h.peihe_way, o.change, 0, h.id "
                       "FROM data_outcome o JOIN data_history h ON h.id = o.history_id";
    if (schema.Whole())
        text += " UNION ALL SELECT h.obj_date, h.m_top_gua, h.m_bottom_gua, h.m_change_yao, h.peihe_way, 0, 1, h.id "
                "FROM data_outcome_halted s JOIN data_history h ON h.id = s.history_id "
                "WHERE s.history_id NOT IN (SELECT history_id FROM data_outcome)";
    Stmt s = Prepare(Connection(), text);
    if (!s)
        return false;
    // Ratings by trigrams and line, looked up once each.
    std::array<std::array<int, 3>, 9 * 9 * 7> ratings{};
    std::array<bool, 9 * 9 * 7> known{};
    entries.reserve(static_cast<std::size_t>(std::max(0, m_history.m_total_count)));
    HistoryRecord record;
    int rc;
    while ((rc = Sql().sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt *p = s.get();
        record.obj_date = COleDateTime(Sql().sqlite3_column_double(p, 0));
        record.m_top_gua = Sql().sqlite3_column_int(p, 1);
        record.m_bottom_gua = Sql().sqlite3_column_int(p, 2);
        record.m_change_yao = Sql().sqlite3_column_int(p, 3);
        JournalEntry e;
        e.ymd = RecordYmd(record);
        e.change = Sql().sqlite3_column_double(p, 5);
        e.suspended = Sql().sqlite3_column_int(p, 6) != 0;
        e.id = Sql().sqlite3_column_int64(p, 7);
        // The target straight from the column's bytes: most rows name none, and a code is short.
        const auto *way = reinterpret_cast<const char *>(Sql().sqlite3_column_text(p, 4));
        e.target = PredictionTarget(std::string_view(way ? way : "", static_cast<std::size_t>(Sql().sqlite3_column_bytes(p, 4))));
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
        entries.push_back(std::move(e));
    }
    return rc == SQLITE_DONE;
}

bool JournalStore::ReadAt(int position, JournalRow &row)
{
    std::vector<JournalRow> rows;
    if (!ReadRange(position, 1, rows) || rows.size() != 1)
        return false;
    row = std::move(rows.front());
    return true;
}

bool JournalStore::ReadById(long long id, JournalRow &row)
{
    std::vector<JournalRow> rows;
    // The position is not asked for: the row's order is left as the table holds it.
    if (!Read(" WHERE h.id = " + std::to_string(id), 0, rows) || rows.size() != 1)
        return false;
    row = std::move(rows.front());
    return true;
}

bool JournalStore::SetOutcome(long long id, double change)
{
    if (!EnsureTables())
        return false;
    Transaction t(Connection());
    m_history.StampNow();
    // The SQLCipher of Debian 12 is SQLite 3.15: no upsert, so a row is replaced whole.
    Stmt s = Prepare(Connection(), "INSERT OR REPLACE INTO data_outcome (history_id, change, by_hand) "
                                   "SELECT id, ?, 1 FROM data_history WHERE id = ?");
    Stmt halt = Prepare(Connection(), "DELETE FROM data_outcome_halted WHERE history_id = ?");
    return t.IsOpen() && s && halt && Sql().sqlite3_bind_double(s.get(), 1, change) == SQLITE_OK && Bind(s.get(), 2, id) &&
           Sql().sqlite3_step(s.get()) == SQLITE_DONE && Sql().sqlite3_changes(Connection()) == 1 && Bind(halt.get(), 1, id) &&
           Sql().sqlite3_step(halt.get()) == SQLITE_DONE && (s.reset(), halt.reset(), t.Commit());
}

bool JournalStore::ClearOutcome(long long id)
{
    const Schema schema = ReadSchema();
    if (!schema.outcome)
        return true;
    Transaction t(Connection());
    m_history.StampNow();
    Stmt value = Prepare(Connection(), "DELETE FROM data_outcome WHERE history_id = ?");
    Stmt halt = schema.halted ? Prepare(Connection(), "DELETE FROM data_outcome_halted WHERE history_id = ?") : nullptr;
    return t.IsOpen() && value && Bind(value.get(), 1, id) && Sql().sqlite3_step(value.get()) == SQLITE_DONE &&
           (!schema.halted || (halt && Bind(halt.get(), 1, id) && Sql().sqlite3_step(halt.get()) == SQLITE_DONE)) &&
           (value.reset(), halt.reset(), t.Commit());
}

int JournalStore::ApplyImport(const std::vector<ImportWrite> &writes, const std::string &source)
{
    if (writes.empty())
        return 0;
    if (!EnsureTables())
        return -1;
    sqlite3 *db = Connection();
    Transaction t(db);
    m_history.StampNow();
    OutcomeWriter writer(db);
    Stmt log = Prepare(db, "INSERT OR REPLACE INTO data_import_undo (history_id, before_kind, before_change, "
                           "before_by_hand, before_file, after_kind, after_change, file) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!t.IsOpen() || !writer.IsReady() || !log ||
        Sql().sqlite3_exec(db, "DELETE FROM data_import_undo", nullptr, nullptr, nullptr) != SQLITE_OK)
        return -1;
    // The file's key, its name kept once however many outcomes it gives.
    long long file = 0;
    if (!writer.FileKey(source, file))
        return -1;
    int written = 0;
    for (const ImportWrite &w : writes) {
        bool exists = false;
        Held before;
        if (!writer.Exists(w.id, exists))
            return -1;
        if (!exists) // deleted since the preview
            continue;
        if (!writer.Read(w.id, before))
            return -1;
        Held after;
        after.kind = w.suspended ? kHalted : kChange;
        after.change = w.suspended ? 0 : w.change;
        after.file = file;
        sqlite3_stmt *l = log.get();
        const bool logged =
            Bind(l, 1, w.id) && Sql().sqlite3_bind_int(l, 2, before.kind) == SQLITE_OK &&
            (before.kind == kChange ? Sql().sqlite3_bind_double(l, 3, before.change) : Sql().sqlite3_bind_null(l, 3)) == SQLITE_OK &&
            Sql().sqlite3_bind_int(l, 4, before.by_hand ? 1 : 0) == SQLITE_OK && sql::BindKeyOrNull(l, 5, before.file) &&
            Sql().sqlite3_bind_int(l, 6, after.kind) == SQLITE_OK && Sql().sqlite3_bind_double(l, 7, after.change) == SQLITE_OK &&
            Bind(l, 8, file) && Run(l);
        if (!logged || !writer.Write(w.id, after))
            return -1;
        ++written;
    }
    log.reset();
    return t.Commit() ? written : -1;
}

bool JournalStore::ReadLastImport(LastImport &last)
{
    last = LastImport{};
    if (!ReadSchema().Whole())
        return true;
    // Every row of the log names the same file.
    Stmt s = Prepare(Connection(), "SELECT count(*), max(f.name) FROM data_import_undo u "
                                   "LEFT JOIN data_outcome_file f ON f.id = u.file");
    if (!s || Sql().sqlite3_step(s.get()) != SQLITE_ROW)
        return false;
    last.count = Sql().sqlite3_column_int(s.get(), 0);
    last.source = sql::Text(s.get(), 1);
    return true;
}

bool JournalStore::UndoLastImport(Undone &undone)
{
    undone = Undone{};
    if (!ReadSchema().Whole())
        return true;
    sqlite3 *db = Connection();
    Transaction t(db);
    m_history.StampNow();
    OutcomeWriter writer(db);
    Stmt log = Prepare(db, "SELECT history_id, before_kind, before_change, before_by_hand, before_file, after_kind, "
                           "after_change, file FROM data_import_undo ORDER BY history_id");
    if (!t.IsOpen() || !writer.IsReady() || !log)
        return false;
    int rc;
    while ((rc = Sql().sqlite3_step(log.get())) == SQLITE_ROW) {
        sqlite3_stmt *l = log.get();
        const long long id = Sql().sqlite3_column_int64(l, 0);
        Held before;
        before.kind = Sql().sqlite3_column_int(l, 1);
        before.change = Sql().sqlite3_column_double(l, 2);
        before.by_hand = Sql().sqlite3_column_int(l, 3) != 0;
        before.file = Sql().sqlite3_column_int64(l, 4);
        const int afterKind = Sql().sqlite3_column_int(l, 5);
        const double afterChange = Sql().sqlite3_column_double(l, 6);
        const long long file = Sql().sqlite3_column_int64(l, 7);
        Held now;
        if (!writer.Read(id, now))
            return false;
        // Only what the import left is given back; anything changed since stays as it is.
        const bool asLeft = now.kind == afterKind && now.file == file && !now.by_hand &&
                            (afterKind != kChange || now.change == afterChange);
        if (!asLeft) {
            ++undone.kept;
            continue;
        }
        if (!writer.Write(id, before))
            return false;
        ++undone.restored;
    }
    log.reset();
    // Clearing the log is a change of the file too, even when every prediction was kept.
    return rc == SQLITE_DONE &&
           Sql().sqlite3_exec(db, "DELETE FROM data_import_undo; UPDATE history_changes SET n = n + 1;", nullptr, nullptr,
                        nullptr) == SQLITE_OK &&
           t.Commit();
}

bool JournalStore::ReadCalendarEvidence(std::vector<CalendarEvidence> &evidence)
{
    return ReadCalendarEvidenceOf(Connection(), evidence);
}

bool JournalStore::ReadCalendarEvidenceOf(sqlite3 *db, std::vector<CalendarEvidence> &evidence)
{
    evidence.clear();
    Stmt exists = Prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'data_trading_day'");
    if (!exists)
        return false;
    if (Sql().sqlite3_step(exists.get()) != SQLITE_ROW)
        return true;
    Stmt s = Prepare(db, "SELECT ymd, open FROM data_trading_day ORDER BY ymd");
    if (!s)
        return false;
    int rc;
    while ((rc = Sql().sqlite3_step(s.get())) == SQLITE_ROW)
        evidence.push_back({Sql().sqlite3_column_int(s.get(), 0), Sql().sqlite3_column_int(s.get(), 1) != 0});
    return rc == SQLITE_DONE;
}

bool JournalStore::AddCalendarEvidence(const std::vector<CalendarEvidence> &evidence)
{
    if (evidence.empty())
        return true;
    sqlite3 *db = Connection();
    Transaction t(db);
    return t.IsOpen() && WriteCalendarEvidence(db, evidence) &&
           Sql().sqlite3_exec(db, "UPDATE history_changes SET n = n + 1", nullptr, nullptr, nullptr) == SQLITE_OK &&
           t.Commit();
}

bool JournalStore::WriteCalendarEvidence(sqlite3 *db, const std::vector<CalendarEvidence> &evidence)
{
    if (evidence.empty())
        return true;
    if (Sql().sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS data_trading_day (ymd INTEGER PRIMARY KEY, open INTEGER NOT NULL)",
                           nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    Stmt s = Prepare(db, "INSERT OR REPLACE INTO data_trading_day (ymd, open) VALUES (?, ?)");
    if (!s)
        return false;
    for (const CalendarEvidence &e : evidence)
        if (Sql().sqlite3_bind_int(s.get(), 1, e.ymd) != SQLITE_OK ||
            Sql().sqlite3_bind_int(s.get(), 2, e.open ? 1 : 0) != SQLITE_OK || !Run(s.get()))
            return false;
    return true;
}

} // namespace tanvel
