#include "JournalStore.h"

#include "HistoryStore.h"
#include "RowLedger.h"
#include "SqlStatement.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <type_traits>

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

// Added later still: the prediction's facts beside its outcome, copied from its data_history row
// (which never changes) by the statement that writes the outcome, so the statistics read this
// table alone: data_history holds every prediction with its texts and is several times the size.
// They are kept small, as the statistics read every row: the date; the trigrams and the changing
// line as one number, (top * 9 + bottom) * 7 + line, NULL where one is out of range; the target
// (PredictionTarget) rather than the whole combination. Rows an earlier version writes have them
// NULL and are looked up, as are those with no number.
constexpr const char *kFactsSchema = R"sql(
ALTER TABLE data_outcome ADD COLUMN fact_date REAL;
ALTER TABLE data_outcome ADD COLUMN fact_gua INTEGER;
ALTER TABLE data_outcome ADD COLUMN fact_target TEXT;
)sql";
constexpr const char *kFactColumns = "fact_date, fact_gua, fact_target";
// What they are made of in data_history.
constexpr const char *kHistoryFactColumns = "obj_date, m_top_gua, m_bottom_gua, m_change_yao, peihe_way";

// The facts of the data_history row h, for kFactColumns. The target is cut from the combination
// bytewise, as PredictionTarget cuts it.
const std::string &HistoryFacts()
{
    static const std::string facts = [] {
        std::string prefix;
        for (const char c : kStockPrefix) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
            prefix += hex;
        }
        const std::string bytes = std::to_string(kStockPrefix.size());
        return "h.obj_date, CASE WHEN h.m_top_gua BETWEEN 0 AND 8 AND h.m_bottom_gua BETWEEN 0 AND 8 AND "
               "h.m_change_yao BETWEEN 0 AND 6 THEN (h.m_top_gua * 9 + h.m_bottom_gua) * 7 + h.m_change_yao END, "
               "CASE WHEN substr(CAST(h.peihe_way AS BLOB), 1, " + bytes + ") = X'" + prefix +
               "' THEN CAST(substr(CAST(h.peihe_way AS BLOB), " + bytes + " + 1) AS TEXT) END";
    }();
    return facts;
}

// Fills the facts of the rows the first version and earlier builds wrote, with the columns.
std::string FillFacts()
{
    return std::string("INSERT OR REPLACE INTO data_outcome (history_id, change, by_hand, file, ") + kFactColumns +
           ") SELECT o.history_id, o.change, o.by_hand, o.file, " + HistoryFacts() +
           " FROM data_outcome o JOIN data_history h ON h.id = o.history_id;";
}

constexpr const char *kHistoryColumns =
    R"(h.id, h."order", h.obj_date, h.zhu_gua, h.yao, h.hu_gua, h.bian_gua, h.make_gua_way, h.peihe_way, )"
    R"(h.m_top_gua, h.m_bottom_gua, h.m_change_yao)";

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
        while (columns && Sql().sqlite3_step(columns.get()) == SQLITE_ROW) {
            const std::string column = sql::Text(columns.get(), 1);
            schema.file |= column == "file";
            schema.facts |= column == "fact_gua";
        }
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
    if (schema.Whole() && schema.facts)
        return true;
    // The store adds the counter to every file it can write; a file without it (one opened
    // read-only) gets no outcome table either.
    if (Prepare(db, "SELECT n FROM history_changes") == nullptr)
        return false;
    // A new file, or one from an earlier version, gets everything at once or nothing.
    Transaction t(db);
    const auto exec = [db](const char *text) { return Sql().sqlite3_exec(db, text, nullptr, nullptr, nullptr) == SQLITE_OK; };
    return t.IsOpen() && (schema.outcome || exec(kOutcomeSchema)) && (schema.file || exec(kFileColumn)) &&
           exec(kLaterSchema) &&
           // Copying the facts beside the outcomes is no setting of an outcome: the ledger's times stay.
           (schema.facts || (RowLedger::DropOutcomeTriggers(db) && exec(kFactsSchema) && exec(FillFacts().c_str()))) &&
           RowLedger::AddOutcomeTriggers(db) && t.Commit();
}

std::string JournalStore::HeldColumns(const Schema &schema)
{
    const bool files = schema.Whole();
    std::string text = schema.outcome ? (files ? ", o.change, o.by_hand, fo.name" : ", o.change, o.by_hand, NULL")
                                      : ", NULL, NULL, NULL";
    text += files ? ", s.history_id IS NOT NULL, fs.name" : ", 0, NULL";
    text += " FROM data_history h";
    if (schema.outcome)
        text += " LEFT JOIN data_outcome o ON o.history_id = h.id";
    if (files)
        text += " LEFT JOIN data_outcome_file fo ON fo.id = o.file"
                " LEFT JOIN data_outcome_halted s ON s.history_id = h.id"
                " LEFT JOIN data_outcome_file fs ON fs.id = s.file";
    return text;
}

namespace {

// What a prediction holds, from the columns HeldColumns gives, at c on.
template <typename Row> void ReadHeld(sqlite3_stmt *p, int c, Row &row)
{
    row.has_outcome = Sql().sqlite3_column_type(p, c) != SQLITE_NULL;
    if (row.has_outcome) {
        row.change = Sql().sqlite3_column_double(p, c);
        row.by_hand = Sql().sqlite3_column_int(p, c + 1) != 0;
        if constexpr (std::is_same_v<Row, JournalRow>)
            row.source = sql::Text(p, c + 2);
    } else if (Sql().sqlite3_column_int(p, c + 3) != 0) {
        row.suspended = true;
        if constexpr (std::is_same_v<Row, JournalRow>)
            row.source = sql::Text(p, c + 4);
    }
}

} // namespace

bool JournalStore::Read(const std::string &where, int firstPosition, std::vector<JournalRow> &rows)
{
    rows.clear();
    Stmt s = Prepare(Connection(), std::string("SELECT ") + kHistoryColumns + HeldColumns(ReadSchema()) + where +
                                       " ORDER BY h.id");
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
        ReadHeld(p, 12, row);
        rows.push_back(std::move(row));
    }
    return rc == SQLITE_DONE;
}

bool JournalStore::ReadImportRows(std::vector<ImportRow> &rows)
{
    rows.clear();
    Stmt s = Prepare(Connection(), "SELECT h.id, h.obj_date, h.peihe_way" + HeldColumns(ReadSchema()) + " ORDER BY h.id");
    if (!s)
        return false;
    int rc;
    HistoryRecord record;
    while ((rc = Sql().sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt *p = s.get();
        ImportRow row;
        row.id = Sql().sqlite3_column_int64(p, 0);
        record.obj_date = COleDateTime(Sql().sqlite3_column_double(p, 1));
        row.ymd = RecordYmd(record);
        const auto *way = reinterpret_cast<const char *>(Sql().sqlite3_column_text(p, 2));
        row.target = PredictionTarget(std::string_view(way ? way : "", static_cast<std::size_t>(Sql().sqlite3_column_bytes(p, 2))));
        ReadHeld(p, 3, row);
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
    // OFFSET walks every row it skips: rows nearer the end are counted from there.
    int total = 0;
    std::string where;
    if (HistoryStore::ReadCount(Connection(), total) == SQLITE_OK && first - 1 > total - first) {
        const int last = std::min(total, first + count - 1);
        if (last < first)
            return true;
        where = " WHERE h.id IN (SELECT id FROM data_history ORDER BY id DESC LIMIT " + std::to_string(last - first + 1) +
                " OFFSET " + std::to_string(total - last) + ")";
    } else {
        where = " WHERE h.id IN (SELECT id FROM data_history ORDER BY id LIMIT " + std::to_string(count) + " OFFSET " +
                std::to_string(first - 1) + ")";
    }
    return Read(where, first, rows);
}

bool JournalStore::ReadEntries(std::vector<JournalEntry> &entries)
{
    entries.clear();
    const Schema schema = ReadSchema();
    if (!schema.outcome)
        return Prepare(Connection(), "SELECT 1 FROM data_history LIMIT 1") != nullptr;

    const SqliteLibrary &sql = Sql(); // once, for the loops below
    // Room for an entry per prediction, which bounds them: a growing vector would hold its old
    // and its new block at once (half as much again at the peak), and what stays unused is
    // never touched, so it takes no memory.
    entries.reserve(static_cast<std::size_t>(std::max(0, m_history.m_total_count)));
    // Ratings by trigrams and line, looked up once each.
    std::array<std::array<int, 3>, 9 * 9 * 7> ratings{};
    std::array<bool, 9 * 9 * 7> known{};
    HistoryRecord record;
    const auto rate = [&](JournalEntry &e) {
        const bool inRange = record.m_top_gua >= 0 && record.m_top_gua <= 8 && record.m_bottom_gua >= 0 &&
                             record.m_bottom_gua <= 8 && record.m_change_yao >= 0 && record.m_change_yao <= 6;
        if (!inRange) {
            e.scores = RecordRatings(record);
            return;
        }
        const auto k = static_cast<std::size_t>((record.m_top_gua * 9 + record.m_bottom_gua) * 7 + record.m_change_yao);
        if (!known[k]) {
            ratings[k] = RecordRatings(record);
            known[k] = true;
        }
        e.scores = ratings[k];
    };
    // The entry of a prediction whose data_history columns (kHistoryFactColumns) stand in p from
    // column 1 on.
    const auto entry = [&](sqlite3_stmt *p, long long id, double change, bool suspended) {
        record.obj_date = COleDateTime(sql.sqlite3_column_double(p, 1));
        record.m_top_gua = sql.sqlite3_column_int(p, 2);
        record.m_bottom_gua = sql.sqlite3_column_int(p, 3);
        record.m_change_yao = sql.sqlite3_column_int(p, 4);
        JournalEntry e;
        e.ymd = RecordYmd(record);
        e.change = suspended ? 0 : change;
        e.suspended = suspended;
        e.id = id;
        // The target straight from the column's bytes: most rows name none, and a code is short.
        const auto *way = reinterpret_cast<const char *>(sql.sqlite3_column_text(p, 5));
        e.target = PredictionTarget(std::string_view(way ? way : "", static_cast<std::size_t>(sql.sqlite3_column_bytes(p, 5))));
        rate(e);
        return e;
    };
    // The entry of an outcome whose facts (kFactColumns) stand in p from column 2 on, the number of
    // the trigrams and line in range.
    const auto stored = [&](sqlite3_stmt *p, long long id, double change, int gua) {
        record.obj_date = COleDateTime(sql.sqlite3_column_double(p, 2));
        record.m_top_gua = gua / 63;
        record.m_bottom_gua = gua / 7 % 9;
        record.m_change_yao = gua % 7;
        JournalEntry e;
        e.ymd = RecordYmd(record);
        e.change = change;
        e.id = id;
        const auto *target = reinterpret_cast<const char *>(sql.sqlite3_column_text(p, 4));
        if (target)
            e.target.assign(target, static_cast<std::size_t>(sql.sqlite3_column_bytes(p, 4)));
        rate(e);
        return e;
    };

    // The changes with their facts beside them as they stand, by key; those an earlier version
    // wrote without them, and the halted days, are looked up in data_history.
    struct Outcome {
        long long id;
        double change;
        bool suspended;
    };
    std::vector<Outcome> lookups;
    {
        Stmt s = Prepare(Connection(), schema.facts ? std::string("SELECT history_id, change, ") + kFactColumns +
                                                          " FROM data_outcome ORDER BY history_id"
                                                    : std::string("SELECT history_id, change, NULL, NULL FROM data_outcome "
                                                                  "ORDER BY history_id"));
        if (!s)
            return false;
        sqlite3_stmt *p = s.get();
        int rc;
        while ((rc = sql.sqlite3_step(p)) == SQLITE_ROW) {
            const long long id = sql.sqlite3_column_int64(p, 0);
            const double change = sql.sqlite3_column_double(p, 1);
            const int gua = sql.sqlite3_column_type(p, 3) == SQLITE_NULL ? -1 : sql.sqlite3_column_int(p, 3);
            if (gua < 0 || gua >= 9 * 9 * 7)
                lookups.push_back({id, change, false});
            else
                entries.push_back(stored(p, id, change, gua));
        }
        if (rc != SQLITE_DONE)
            return false;
    }
    if (schema.Whole()) {
        Stmt s = Prepare(Connection(), "SELECT history_id FROM data_outcome_halted ORDER BY history_id");
        if (!s)
            return false;
        // A change counts before a halt: an earlier version may have written one over it. Both lists
        // of changes are in key order, as the halts are.
        const std::size_t changes = lookups.size();
        std::size_t withFacts = 0, without = 0;
        int rc;
        while ((rc = sql.sqlite3_step(s.get())) == SQLITE_ROW) {
            const long long id = sql.sqlite3_column_int64(s.get(), 0);
            while (withFacts < entries.size() && entries[withFacts].id < id)
                ++withFacts;
            while (without < changes && lookups[without].id < id)
                ++without;
            const bool changed = (withFacts < entries.size() && entries[withFacts].id == id) ||
                                 (without < changes && lookups[without].id == id);
            if (!changed)
                lookups.push_back({id, 0, true});
        }
        if (rc != SQLITE_DONE)
            return false;
        std::inplace_merge(lookups.begin(), lookups.begin() + static_cast<std::ptrdiff_t>(changes), lookups.end(),
                           [](const Outcome &a, const Outcome &b) { return a.id < b.id; });
    }
    if (lookups.empty())
        return true;

    // Many are read in one pass over the table in key order; a few are looked up each, as a pass
    // would read every prediction for them.
    int total = 0;
    const bool pass = HistoryStore::ReadCount(Connection(), total) != SQLITE_OK ||
                      static_cast<long long>(lookups.size()) * 16 >= total;
    Stmt s = Prepare(Connection(), std::string("SELECT id, ") + kHistoryFactColumns +
                                       (pass ? " FROM data_history WHERE id >= ? ORDER BY id" : " FROM data_history WHERE id = ?"));
    if (!s)
        return false;
    std::vector<JournalEntry> looked;
    looked.reserve(lookups.size());
    sqlite3_stmt *p = s.get();
    if (pass) {
        if (!Bind(p, 1, lookups.front().id))
            return false;
        auto next = lookups.begin();
        int rc = SQLITE_DONE;
        while (next != lookups.end() && (rc = sql.sqlite3_step(p)) == SQLITE_ROW) {
            const long long id = sql.sqlite3_column_int64(p, 0);
            while (next != lookups.end() && next->id < id) // a prediction deleted without its outcome
                ++next;
            if (next != lookups.end() && next->id == id) {
                looked.push_back(entry(p, id, next->change, next->suspended));
                ++next;
            }
        }
        if (next != lookups.end() && rc != SQLITE_DONE)
            return false;
    } else {
        for (const Outcome &o : lookups) {
            if (!Bind(p, 1, o.id))
                return false;
            const int rc = sql.sqlite3_step(p);
            if (rc == SQLITE_ROW)
                looked.push_back(entry(p, o.id, o.change, o.suspended));
            if (sql.sqlite3_reset(p) != SQLITE_OK || (rc != SQLITE_ROW && rc != SQLITE_DONE))
                return false;
        }
    }
    // Both in the order of the table.
    std::vector<JournalEntry> both;
    both.reserve(entries.size() + looked.size());
    std::merge(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()),
               std::make_move_iterator(looked.begin()), std::make_move_iterator(looked.end()), std::back_inserter(both),
               [](const JournalEntry &a, const JournalEntry &b) { return a.id < b.id; });
    entries = std::move(both);
    return true;
}

JournalStore::Entries JournalStore::SharedEntries()
{
    // Every change to the predictions or their outcomes raises the counter in its own transaction;
    // a file without one is read each time.
    const long long changes = m_history.Changes();
    const std::string identity = m_history.Identity();
    if (m_entries && changes >= 0 && changes == m_entries_changes && identity == m_entries_identity)
        return m_entries;
    m_entries.reset(); // the old ones are not kept beside the new while these are read
    auto entries = std::make_shared<std::vector<JournalEntry>>();
    if (!ReadEntries(*entries))
        return nullptr;
    m_entries = std::move(entries);
    m_entries_changes = changes;
    m_entries_identity = identity;
    return m_entries;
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
    Stmt s = Prepare(Connection(), std::string("INSERT OR REPLACE INTO data_outcome (history_id, change, by_hand, ") +
                                       kFactColumns + ") SELECT h.id, ?, 1, " + HistoryFacts() +
                                       " FROM data_history h WHERE h.id = ?");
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
    const auto exec = [db](const std::string &text) {
        return Sql().sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    // The writes go into a table in memory, then into the file by a few statements over all of them:
    // SQLCipher encrypts every page a statement changes once more for the statement's own journal,
    // so a statement per write cost a large import seconds.
    if (!t.IsOpen() ||
        !exec("DROP TABLE IF EXISTS temp.journal_writes;"
              "CREATE TEMP TABLE journal_writes (id INTEGER PRIMARY KEY, halted INTEGER NOT NULL, change REAL NOT NULL)"))
        return -1;
    {
        Stmt add = Prepare(db, "INSERT OR REPLACE INTO temp.journal_writes VALUES (?, ?, ?)");
        if (!add)
            return -1;
        for (const ImportWrite &w : writes)
            if (!Bind(add.get(), 1, w.id) || Sql().sqlite3_bind_int(add.get(), 2, w.suspended ? 1 : 0) != SQLITE_OK ||
                Sql().sqlite3_bind_double(add.get(), 3, w.suspended ? 0 : w.change) != SQLITE_OK || !Run(add.get()))
                return -1;
    }
    // The file's key, its name kept once however many outcomes it gives.
    Stmt name = Prepare(db, "INSERT OR IGNORE INTO data_outcome_file (name) VALUES (?)");
    Stmt key = Prepare(db, "SELECT id FROM data_outcome_file WHERE name = ?");
    const auto bindName = [&source](sqlite3_stmt *s) {
        return Sql().sqlite3_bind_text(s, 1, source.data(), static_cast<int>(source.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    };
    if (!name || !key || !bindName(name.get()) || !Run(name.get()) || !bindName(key.get()) ||
        Sql().sqlite3_step(key.get()) != SQLITE_ROW)
        return -1;
    const std::string file = std::to_string(Sql().sqlite3_column_int64(key.get(), 0));
    name.reset();
    key.reset();
    // What each prediction held before, for the undo (a change counts before a halt: an earlier
    // version may have written one over it); predictions deleted since the preview are left out.
    if (!exec("DELETE FROM data_import_undo;"
              "INSERT INTO data_import_undo (history_id, before_kind, before_change, before_by_hand, before_file, "
              "after_kind, after_change, file) "
              "SELECT w.id, CASE WHEN o.history_id IS NOT NULL THEN 1 WHEN s.history_id IS NOT NULL THEN 2 ELSE 0 END, "
              "o.change, coalesce(o.by_hand, 0), CASE WHEN o.history_id IS NOT NULL THEN o.file ELSE s.file END, "
              "CASE WHEN w.halted THEN 2 ELSE 1 END, w.change, " + file +
              " FROM temp.journal_writes w JOIN data_history h ON h.id = w.id"
              " LEFT JOIN data_outcome o ON o.history_id = w.id"
              " LEFT JOIN data_outcome_halted s ON s.history_id = w.id"))
        return -1;
    const int written = Sql().sqlite3_changes(db);
    return exec(std::string("INSERT OR REPLACE INTO data_outcome (history_id, change, by_hand, file, ") + kFactColumns +
                ") SELECT w.id, w.change, 0, " + file + ", " + HistoryFacts() +
                " FROM temp.journal_writes w JOIN data_history h ON h.id = w.id WHERE NOT w.halted;"
                // Halts are few: their table is walked, not probed for every change.
                "DELETE FROM data_outcome_halted WHERE EXISTS "
                "(SELECT 1 FROM temp.journal_writes w WHERE w.id = history_id AND NOT w.halted);"
                "INSERT OR REPLACE INTO data_outcome_halted (history_id, file) SELECT w.id, " + file +
                " FROM temp.journal_writes w JOIN data_history h ON h.id = w.id WHERE w.halted;"
                "DELETE FROM data_outcome WHERE history_id IN (SELECT id FROM temp.journal_writes WHERE halted);"
                "DROP TABLE temp.journal_writes;") &&
                   t.Commit()
               ? written
               : -1;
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

bool JournalStore::HasLastImport(bool &has)
{
    has = false;
    if (!ReadSchema().Whole())
        return true;
    Stmt s = Prepare(Connection(), "SELECT 1 FROM data_import_undo LIMIT 1");
    if (!s)
        return false;
    const int rc = Sql().sqlite3_step(s.get());
    has = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool JournalStore::UndoLastImport(Undone &undone)
{
    undone = Undone{};
    if (!ReadSchema().Whole())
        return true;
    sqlite3 *db = Connection();
    Transaction t(db);
    m_history.StampNow();
    const auto exec = [db](const std::string &text) {
        return Sql().sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    // Only what the import left is given back (its value or halt, from its file, not typed over);
    // anything changed since stays as it is. A few statements over the whole log, as the import.
    if (!t.IsOpen() ||
        !exec("DROP TABLE IF EXISTS temp.journal_undo;"
              "CREATE TEMP TABLE journal_undo AS SELECT u.history_id AS id, u.before_kind AS kind, "
              "u.before_change AS change, u.before_by_hand AS by_hand, u.before_file AS file "
              "FROM data_import_undo u "
              "LEFT JOIN data_outcome o ON o.history_id = u.history_id "
              "LEFT JOIN data_outcome_halted s ON s.history_id = u.history_id "
              "WHERE (u.after_kind = 1 AND o.history_id IS NOT NULL AND o.file = u.file AND o.by_hand = 0 AND "
              "o.change = u.after_change) OR "
              "(u.after_kind = 2 AND o.history_id IS NULL AND s.history_id IS NOT NULL AND s.file = u.file)"))
        return false;
    Stmt counts = Prepare(db, "SELECT (SELECT count(*) FROM temp.journal_undo), (SELECT count(*) FROM data_import_undo)");
    if (!counts || Sql().sqlite3_step(counts.get()) != SQLITE_ROW)
        return false;
    undone.restored = Sql().sqlite3_column_int(counts.get(), 0);
    undone.kept = Sql().sqlite3_column_int(counts.get(), 1) - undone.restored;
    counts.reset();
    // Clearing the log is a change of the file too, even when every prediction was kept.
    const bool done =
        exec(std::string("INSERT OR REPLACE INTO data_outcome (history_id, change, by_hand, file, ") + kFactColumns +
             ") SELECT b.id, b.change, b.by_hand, b.file, " + HistoryFacts() +
             " FROM temp.journal_undo b JOIN data_history h ON h.id = b.id WHERE b.kind = 1;"
             "DELETE FROM data_outcome_halted WHERE EXISTS "
             "(SELECT 1 FROM temp.journal_undo b WHERE b.id = history_id AND b.kind <> 2);"
             "INSERT OR REPLACE INTO data_outcome_halted (history_id, file) "
             "SELECT id, file FROM temp.journal_undo WHERE kind = 2;"
             "DELETE FROM data_outcome WHERE history_id IN (SELECT id FROM temp.journal_undo WHERE kind <> 1);"
             "DROP TABLE temp.journal_undo;"
             "DELETE FROM data_import_undo; UPDATE history_changes SET n = n + 1;") &&
        t.Commit();
    if (!done)
        undone = Undone{};
    return done;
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
