/*
 * Keeps a ledger beside data_history so that two copies of the database can be compared and
 * merged. Each prediction gets a 16-byte identity and stamps for when it was saved and when its
 * outcome was last set; each deleted prediction leaves a tombstone with its identity. Triggers
 * keep the ledger as rows come and go and stamp outcome changes with the time in history_clock,
 * which SetClock must set before writes. Read turns a file into a StoredCopy whose rows are sorted
 * by identity beside their data_history keys. Digest sums a copy up, and MergeInto writes another
 * copy's changes into a database in one transaction.
 */
#include "RowLedger.h"

#include "DatabaseKey.h"
#include "HistoryStore.h"
#include "JournalStore.h"
#include "OutcomeWriter.h"
#include "SqlStatement.h"
#include "base/Utf8Path.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

namespace tanvel {

namespace {

using sql::BindBytes;
using sql::BindText;
using sql::Prepare;
using sql::Run;
using sql::Stmt;
using sql::Text;
using sql::Transaction;

// AddTables runs these once, on a file without the ledger; the tables have no IF NOT EXISTS, so a
// second run fails. history_clock holds one row. A new prediction gets a random identity and the
// clock's time as its saved time. A deleted prediction's identity becomes a tombstone at the
// clock's time, replacing any tombstone of that identity, before its ledger row goes.
constexpr const char *kTables = R"sql(
CREATE TABLE history_clock (now INTEGER NOT NULL);
INSERT INTO history_clock VALUES (0);
CREATE TABLE history_row (
    history_id INTEGER PRIMARY KEY,
    uid BLOB NOT NULL UNIQUE,
    saved_at INTEGER NOT NULL,
    outcome_at INTEGER NOT NULL
);
CREATE TABLE history_tombstone (uid BLOB NOT NULL UNIQUE, deleted_at INTEGER NOT NULL);
CREATE TABLE history_digest (digest BLOB NOT NULL, changes INTEGER NOT NULL);
CREATE TABLE history_folder (path TEXT NOT NULL);
CREATE TABLE history_copies_seen (path TEXT PRIMARY KEY, size INTEGER NOT NULL, mtime INTEGER NOT NULL,
                                  digest BLOB NOT NULL);
CREATE TRIGGER history_row_made AFTER INSERT ON data_history
BEGIN INSERT INTO history_row (history_id, uid, saved_at, outcome_at)
      VALUES (new.id, randomblob(16), ifnull((SELECT now FROM history_clock), 0), 0); END;
CREATE TRIGGER history_row_deleted AFTER DELETE ON data_history
BEGIN INSERT OR REPLACE INTO history_tombstone (uid, deleted_at)
      SELECT uid, ifnull((SELECT now FROM history_clock), 0) FROM history_row WHERE history_id = old.id;
      DELETE FROM history_row WHERE history_id = old.id; END;
)sql";

// Any change to an outcome stamps its row: the clock, or a moment after the last stamp when the
// clock is behind (a change by a program that does not set it), so that within one file a later
// setting always has the later time.
constexpr const char *kStamp =
    "UPDATE history_row SET outcome_at = max(ifnull((SELECT now FROM history_clock), 0), outcome_at + 1) ";

// Makes three triggers for one outcome table, named history_ plus name plus _added, _changed or
// _removed, the names DropOutcomeTriggers deletes. An update stamps both the old and the new
// prediction, since it may move an outcome from one key to another. With the clock at 100 and a
// row stamped 150, a change stamps the row 151. IF NOT EXISTS lets the call be repeated.
std::string OutcomeTriggers(const std::string &table, const std::string &name)
{
    return "CREATE TRIGGER IF NOT EXISTS history_" + name + "_added AFTER INSERT ON " + table + " BEGIN " + kStamp +
           "WHERE history_id = new.history_id; END;"
           "CREATE TRIGGER IF NOT EXISTS history_" + name + "_changed AFTER UPDATE ON " + table + " BEGIN " + kStamp +
           "WHERE history_id IN (old.history_id, new.history_id); END;"
           "CREATE TRIGGER IF NOT EXISTS history_" + name + "_removed AFTER DELETE ON " + table + " BEGIN " + kStamp +
           "WHERE history_id = old.history_id; END;";
}

// Runs every statement in sql in turn and keeps only whether all of them succeeded, not the error
// text.
bool Exec(sqlite3 *db, const std::string &sql)
{
    return Sql().sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the RowId need not outlive the bind.
bool BindBlob(sqlite3_stmt *s, int index, const RowId &id)
{
    return Sql().sqlite3_bind_blob(s, index, id.bytes.data(), static_cast<int>(id.bytes.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// The length comes from sqlite3_column_bytes, read after the pointer, because a digest may hold
// zero bytes. NULL reads as an empty string.
std::string Bytes(sqlite3_stmt *s, int column)
{
    const auto *p = static_cast<const char *>(Sql().sqlite3_column_blob(s, column));
    return p ? std::string(p, static_cast<std::size_t>(Sql().sqlite3_column_bytes(s, column))) : std::string();
}

// A blob of 16 bytes as an identity; false for anything else.
bool ReadId(sqlite3_stmt *s, int column, RowId &id)
{
    // A NULL, a text or a blob of any other length is refused; Read then counts the row as one
    // without an identity of its own.
    if (Sql().sqlite3_column_type(s, column) != SQLITE_BLOB || Sql().sqlite3_column_bytes(s, column) != 16)
        return false;
    std::memcpy(id.bytes.data(), Sql().sqlite3_column_blob(s, column), 16);
    return true;
}

// Which tables of the history the file has.
struct Schema {
    // Each flag is set when sqlite_master names its table: history_row for ledger,
    // history_identity, history_folder, history_digest, history_copies_seen, history_changes for
    // counted and data_history_count for count.
    bool history = false, ledger = false, identity = false, folder = false, digest = false, seen = false,
         counted = false, count = false;
    JournalStore::Schema journal;
};

Schema ReadSchema(sqlite3 *db)
{
    Schema schema;
    // When the prepare fails, every flag stays false except those JournalStore reads for its own
    // tables.
    Stmt s = Prepare(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (s && Sql().sqlite3_step(s.get()) == SQLITE_ROW) {
        const std::string name = Text(s.get(), 0);
        schema.history |= name == "data_history";
        schema.ledger |= name == "history_row";
        schema.identity |= name == "history_identity";
        schema.folder |= name == "history_folder";
        schema.digest |= name == "history_digest";
        schema.seen |= name == "history_copies_seen";
        schema.counted |= name == "history_changes";
        schema.count |= name == "data_history_count";
    }
    schema.journal = JournalStore::ReadSchemaOf(db);
    return schema;
}

} // namespace

std::string RowLedger::ContentKey(const HistoryRecord &r)
{
    char date[40];
    // %.17g prints the date's double with enough digits to read back the same value, so only equal
    // dates give equal text. The fields are parted by the 0x1f separator, so moving text from one
    // field to the next changes the key. The table position (order) is left out, so the same
    // prediction at another position keeps its key.
    std::snprintf(date, sizeof date, "%.17g", r.obj_date.m_dt);
    constexpr char kSep = '\x1f';
    return std::string(date) + kSep + r.zhu_gua + kSep + r.yao + kSep + r.hu_gua + kSep + r.bian_gua + kSep +
           r.make_gua_way + kSep + r.peihe_way + kSep + std::to_string(r.m_top_gua) + kSep +
           std::to_string(r.m_bottom_gua) + kSep + std::to_string(r.m_change_yao);
}

namespace {

// order is quoted because it is an SQL keyword. These eleven columns are read by ReadRecordColumns
// from the one after order, and they feed the insert's eleven placeholders in MergeInto, so all
// three must change together.
constexpr const char *kRecordColumns =
    R"("order", obj_date, zhu_gua, yao, hu_gua, bian_gua, make_gua_way, peihe_way, m_top_gua, m_bottom_gua, m_change_yao)";

// Reads a row's columns by its key, with one statement for all rows.
class RecordReader {
public:
    // Holds the connection by shared_ptr, so a StoredCopy's record function keeps its file open
    // for as long as the function lives.
    explicit RecordReader(std::shared_ptr<sqlite3> db)
        : m_db(std::move(db)),
          m_stmt(Prepare(m_db.get(), std::string("SELECT ") + kRecordColumns + " FROM data_history WHERE rowid = ?"))
    {
    }
    // Reads the row whose rowid is key; false when there is no such row or the step fails. The
    // reset runs in every case so the next call can bind again.
    bool Read(long long key, HistoryRecord &r)
    {
        sqlite3_stmt *s = m_stmt.get();
        if (!s || Sql().sqlite3_bind_int64(s, 1, key) != SQLITE_OK)
            return false;
        const bool found = Sql().sqlite3_step(s) == SQLITE_ROW;
        if (found) {
            r.order = Sql().sqlite3_column_int(s, 0);
            HistoryStore::ReadRecordColumns(s, 1, r);
        }
        return Sql().sqlite3_reset(s) == SQLITE_OK && found;
    }

private:
    std::shared_ptr<sqlite3> m_db; // declared first: the statement is finalised before it closes
    Stmt m_stmt;
};

long long RowCount(sqlite3 *db)
{
    // Returns -1 when the count cannot be read, and MergeInto then takes nothing.
    Stmt s = Prepare(db, "SELECT count(*) FROM data_history");
    return s && Sql().sqlite3_step(s.get()) == SQLITE_ROW ? Sql().sqlite3_column_int64(s.get(), 0) : -1;
}

// Runs a query to its end, handing every row to take; false on an error.
template <class Take>
bool ForEach(sqlite3 *db, const std::string &sql, Take take)
{
    Stmt s = Prepare(db, sql);
    if (!s)
        return false;
    int rc;
    while ((rc = Sql().sqlite3_step(s.get())) == SQLITE_ROW)
        take(s.get());
    return rc == SQLITE_DONE;
}

// The ledger's rows from its own narrow table and the outcome tables, without reading the
// predictions' columns: when every row has its name there, as the triggers keep it. False, with
// nothing read, when a row lacks one (then the rows are read with their columns).
bool ReadNamedRows(sqlite3 *db, const Schema &schema, std::vector<std::pair<LedgerRow, long long>> &items)
{
    long long count = -1;
    // Without data_history_count, or when it cannot be read, this fast path is not taken.
    if (!schema.count || !ForEach(db, "SELECT n FROM data_history_count", [&](sqlite3_stmt *s) {
            count = Sql().sqlite3_column_int64(s, 0);
        }))
        return false;
    std::unordered_map<long long, std::string> files;
    std::unordered_map<long long, Outcome> outcomes;
    // Source names are joined only when data_outcome has its file column and data_outcome_file
    // exists; otherwise each source stays empty.
    const bool names = schema.journal.file && schema.journal.files;
    if (names && !ForEach(db, "SELECT id, name FROM data_outcome_file",
                          [&](sqlite3_stmt *s) { files[Sql().sqlite3_column_int64(s, 0)] = Text(s, 1); }))
        return false;
    // A change counts before a halt, as the journal reads them.
    if (schema.journal.halted && !ForEach(db, names ? "SELECT history_id, file FROM data_outcome_halted"
                                            : "SELECT history_id, NULL FROM data_outcome_halted",
                                  [&](sqlite3_stmt *s) {
                                      // operator[] makes an entry on first sight; a file key
                                      // missing from data_outcome_file likewise yields an empty
                                      // source name.
                                      Outcome &o = outcomes[Sql().sqlite3_column_int64(s, 0)];
                                      o.kind = Outcome::Kind::Halted;
                                      if (Sql().sqlite3_column_type(s, 1) != SQLITE_NULL)
                                          o.source = files[Sql().sqlite3_column_int64(s, 1)];
                                  }))
        return false;
    if (schema.journal.outcome && !ForEach(db, names ? "SELECT history_id, change, by_hand, file FROM data_outcome"
                                             : "SELECT history_id, change, by_hand, NULL FROM data_outcome",
                                   [&](sqlite3_stmt *s) {
                                       Outcome &o = outcomes[Sql().sqlite3_column_int64(s, 0)];
                                       // Resetting clears a halt read earlier for the same
                                       // prediction, its source included.
                                       o = Outcome{};
                                       o.kind = Outcome::Kind::Change;
                                       o.change = Sql().sqlite3_column_double(s, 1);
                                       o.by_hand = Sql().sqlite3_column_int(s, 2) != 0;
                                       if (Sql().sqlite3_column_type(s, 3) != SQLITE_NULL)
                                           o.source = files[Sql().sqlite3_column_int64(s, 3)];
                                   }))
        return false;
    bool named = true;
    items.clear();
    items.reserve(static_cast<std::size_t>(std::max<long long>(count, 0)));
    // Every ledger row is taken in key order. A row whose identity is not a 16-byte blob clears
    // named, but the read still runs to the end.
    if (!ForEach(db, "SELECT history_id, uid, saved_at, outcome_at FROM history_row ORDER BY history_id",
                 [&](sqlite3_stmt *s) {
                     LedgerRow row;
                     const long long key = Sql().sqlite3_column_int64(s, 0);
                     named = named && ReadId(s, 1, row.id);
                     row.saved_at = Sql().sqlite3_column_int64(s, 2);
                     if (const auto it = outcomes.find(key); it != outcomes.end())
                         row.outcome = it->second;
                     // The stamp is taken for every row, rows without an outcome included.
                     row.outcome.set_at = Sql().sqlite3_column_int64(s, 3);
                     items.emplace_back(std::move(row), key);
                 }) ||
        !named || static_cast<long long>(items.size()) != count) {
        items.clear();
        return false;
    }
    return true;
}

} // namespace

void RowLedger::PutRows(std::vector<std::pair<LedgerRow, long long>> items, StoredCopy &copy)
{
    // Sorting by identity gives the same rows the same order in every copy, whatever their keys,
    // and Digest's result depends on that order.
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first.id < b.first.id; });
    copy.ledger.rows.clear();
    copy.keys.clear();
    copy.ledger.rows.reserve(items.size());
    copy.keys.reserve(items.size());
    // keys stays parallel to ledger.rows, so keys[i] is the data_history key of rows[i]. The
    // tombstones must already be in copy.ledger, because IsBuried is asked of each row.
    for (auto &[row, key] : items) {
        if (!copy.ledger.rows.empty() && copy.ledger.rows.back().id == row.id)
            continue; // the same identity twice: the first row stands for both
        if (copy.ledger.IsBuried(row.id))
            continue;
        copy.ledger.rows.push_back(std::move(row));
        copy.keys.push_back(key);
    }
}

std::shared_ptr<sqlite3> RowLedger::OpenToRead(const std::string &path)
{
    std::error_code ec;
    // A missing path or a folder returns null before SQLite is asked.
    if (!std::filesystem::is_regular_file(Utf8Path(path), ec))
        return nullptr;
    // KeyForFile derives the key for this path from HistoryStore::kKey, and it is set before
    // anything is read.
    const std::string key = KeyForFile(path, HistoryStore::kKey);
    sqlite3 *db = nullptr;
    const int rc = Sql().sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The handle is owned at once, so it is closed on every return, including when opening failed
    // but SQLite still gave a handle.
    std::shared_ptr<sqlite3> held(db, [](sqlite3 *p) { Sql().sqlite3_close_v2(p); });
    if (rc != SQLITE_OK || Sql().sqlite3_key(db, key.data(), static_cast<int>(key.size())) != SQLITE_OK)
        return nullptr;
    // Reads wait up to HistoryStore::kBusyWaitMs for a writer instead of failing at once.
    Sql().sqlite3_busy_timeout(db, HistoryStore::kBusyWaitMs);
    return held;
}

bool RowLedger::HasTables(sqlite3 *db)
{
    return ReadSchema(db).ledger;
}

bool RowLedger::HasTombstones(sqlite3 *db)
{
    // Also false when the table is missing or cannot be read.
    Stmt s = Prepare(db, "SELECT 1 FROM history_tombstone LIMIT 1");
    return s && Sql().sqlite3_step(s.get()) == SQLITE_ROW;
}

bool RowLedger::AddTables(sqlite3 *db, Stamp now)
{
    // data_history must exist, since the triggers are made on it. The clock is set first, so rows
    // and outcomes changed after this call are stamped with now.
    if (!Exec(db, kTables) || !SetClock(db, now))
        return false;
    // Rows from before identities: each one's content and how often that content came before it.
    {
        Stmt rows = Prepare(db, std::string("SELECT id, ") + kRecordColumns + " FROM data_history ORDER BY id");
        Stmt add = Prepare(db, "INSERT INTO history_row (history_id, uid, saved_at, outcome_at) VALUES (?, ?, 0, 0)");
        if (!rows || !add)
            return false;
        // seen counts each content as the rows go by in key order. Three rows with the same
        // content get occurrences 0, 1 and 2, and so three identities, and a copy holding the same
        // rows in the same order derives the same ones. Their saved and outcome times start at 0.
        std::map<std::string, int> seen;
        int rc;
        while ((rc = Sql().sqlite3_step(rows.get())) == SQLITE_ROW) {
            HistoryRecord r;
            r.order = Sql().sqlite3_column_int(rows.get(), 1);
            HistoryStore::ReadRecordColumns(rows.get(), 2, r);
            const RowId uid = DerivedId(r, seen[RowLedger::ContentKey(r)]++);
            if (Sql().sqlite3_bind_int64(add.get(), 1, Sql().sqlite3_column_int64(rows.get(), 0)) != SQLITE_OK ||
                !BindBlob(add.get(), 2, uid) || !Run(add.get()))
                return false;
        }
        if (rc != SQLITE_DONE)
            return false;
    }
    const Schema schema = ReadSchema(db);
    // Predictions that already have an outcome or a halt are stamped with now; after that the
    // stamping triggers are added, and each later change stamps its own row.
    const std::string stamp = "UPDATE history_row SET outcome_at = " + std::to_string(now) + " WHERE history_id IN ";
    return (!schema.journal.outcome || Exec(db, stamp + "(SELECT history_id FROM data_outcome)")) &&
           (!schema.journal.halted || Exec(db, stamp + "(SELECT history_id FROM data_outcome_halted)")) &&
           AddOutcomeTriggers(db);
}

bool RowLedger::AddOutcomeTriggers(sqlite3 *db)
{
    // A file without the ledger has no row to stamp, so nothing is added and the call succeeds.
    // Triggers are made only for the outcome tables present.
    const Schema schema = ReadSchema(db);
    if (!schema.ledger)
        return true;
    return (!schema.journal.outcome || Exec(db, OutcomeTriggers("data_outcome", "outcome"))) &&
           (!schema.journal.halted || Exec(db, OutcomeTriggers("data_outcome_halted", "halt")));
}

bool RowLedger::DropOutcomeTriggers(sqlite3 *db)
{
    std::string drop;
    // These are the six names OutcomeTriggers makes for outcome and halt. IF EXISTS lets this run
    // on a file that has none of them.
    for (const char *name : {"outcome", "halt"})
        for (const char *when : {"added", "changed", "removed"})
            drop += std::string("DROP TRIGGER IF EXISTS history_") + name + "_" + when + ";";
    return Exec(db, drop);
}

bool RowLedger::SetClock(sqlite3 *db, Stamp now)
{
    Stmt s = Prepare(db, "UPDATE history_clock SET now = ?");
    // The prepare fails when history_clock is missing. That counts as success for a file without
    // the ledger and as failure for one that has it.
    if (!s)
        return !HasTables(db); // a file without the ledger stamps nothing
    return Sql().sqlite3_bind_int64(s.get(), 1, now) == SQLITE_OK && Sql().sqlite3_step(s.get()) == SQLITE_DONE;
}

RowId RowLedger::DerivedId(const HistoryRecord &record, int occurrence)
{
    // Hashes a fixed prefix, the content key and the occurrence with SHA-256 and keeps the first
    // bytes as the identity. Unlike the random identity the insert trigger gives, the same
    // prediction counted the same way derives the same identity in every copy.
    const std::string text = "tanvel row\n" + ContentKey(record) + "\n" + std::to_string(occurrence);
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                                     QCryptographicHash::Sha256);
    RowId id;
    std::memcpy(id.bytes.data(), hash.constData(), id.bytes.size());
    return id;
}

bool RowLedger::Read(sqlite3 *db, StoredCopy &copy)
{
    // A file opened to be read stays open with the copy; a connection of the caller's is only lent.
    std::shared_ptr<sqlite3> owner =
        copy.connection && copy.connection.get() == db ? copy.connection : std::shared_ptr<sqlite3>(db, [](sqlite3 *) {});
    // Everything read before is dropped, so a failed read leaves no stale rows; only the
    // connection is put back.
    copy = StoredCopy{};
    copy.connection = std::move(owner);
    // Counting sqlite_master fails when the key is wrong or the file is not a database, and that
    // is reported before anything else is read.
    Stmt check = Prepare(db, "SELECT count(*) FROM sqlite_master");
    if (!check || Sql().sqlite3_step(check.get()) != SQLITE_ROW)
        return false;
    check.reset();
    const Schema schema = ReadSchema(db);
    auto reader = std::make_shared<RecordReader>(copy.connection);
    copy.record = [reader](long long key, HistoryRecord &r) { return reader->Read(key, r); };
    // Only the first row of history_identity and of history_folder is read; a missing table or row
    // leaves the field empty.
    if (schema.identity) {
        Stmt s = Prepare(db, "SELECT id FROM history_identity");
        if (s && Sql().sqlite3_step(s.get()) == SQLITE_ROW)
            copy.identity = Text(s.get(), 0);
    }
    if (schema.folder) {
        Stmt s = Prepare(db, "SELECT path FROM history_folder");
        if (s && Sql().sqlite3_step(s.get()) == SQLITE_ROW)
            copy.folder = Text(s.get(), 0);
    }
    // A page of them that does not read costs only the days, never the rows.
    if (!JournalStore::ReadCalendarEvidenceOf(db, copy.evidence))
        copy.evidence.clear();
    // A database without data_history still yields its identity, folder and evidence, with no rows
    // and no tombstones.
    if (!schema.history)
        return true; // no table: no row
    if (schema.ledger) {
        Stmt s = Prepare(db, "SELECT uid, deleted_at FROM history_tombstone");
        if (!s)
            return false;
        int rc;
        while ((rc = Sql().sqlite3_step(s.get())) == SQLITE_ROW) {
            Tombstone t;
            // A tombstone without a 16-byte identity is skipped, not treated as an error. The
            // tombstones go through a Ledger of their own for Normalise before PutRows asks
            // IsBuried of each row.
            if (ReadId(s.get(), 0, t.id)) {
                t.deleted_at = Sql().sqlite3_column_int64(s.get(), 1);
                copy.ledger.tombstones.push_back(t);
            }
        }
        if (rc != SQLITE_DONE)
            return false;
        Ledger only;
        only.tombstones = std::move(copy.ledger.tombstones);
        only.Normalise();
        copy.ledger.tombstones = std::move(only.tombstones);
    }
    std::vector<std::pair<LedgerRow, long long>> items;
    // Takes the fast path when it works; when it refuses, the rows are read through the joins
    // below.
    if (schema.ledger && ReadNamedRows(db, schema, items)) {
        PutRows(std::move(items), copy);
        return true;
    }
    const JournalStore::Schema &journal = schema.journal;
    const bool files = journal.file && journal.files;
    // The query's nine columns keep their positions whatever tables the file has, because
    // constants stand in for a missing table. Without the ledger the identity is NULL and the
    // stamps 0. Without data_outcome the change is NULL, and without data_outcome_halted halted is
    // 0.
    std::string text = "SELECT h.rowid, ";
    text += schema.ledger ? "r.uid, r.saved_at, r.outcome_at" : "NULL, 0, 0";
    text += journal.outcome ? (files ? ", o.change, o.by_hand, fo.name" : ", o.change, o.by_hand, NULL") : ", NULL, 0, NULL";
    text += journal.halted ? (files ? ", s.history_id IS NOT NULL, fs.name" : ", s.history_id IS NOT NULL, NULL")
                           : ", 0, NULL";
    text += " FROM data_history h";
    if (schema.ledger)
        text += " LEFT JOIN history_row r ON r.history_id = h.rowid";
    if (journal.outcome)
        text += " LEFT JOIN data_outcome o ON o.history_id = h.rowid";
    if (journal.outcome && files)
        text += " LEFT JOIN data_outcome_file fo ON fo.id = o.file";
    if (journal.halted)
        text += " LEFT JOIN data_outcome_halted s ON s.history_id = h.rowid";
    if (journal.halted && files)
        text += " LEFT JOIN data_outcome_file fs ON fs.id = s.file";
    text += " ORDER BY h.rowid";
    Stmt s = Prepare(db, text);
    if (!s)
        return false;
    std::set<long long> unnamed; // rows without an identity of their own
    int rc;
    while ((rc = Sql().sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt *p = s.get();
        LedgerRow row;
        const long long key = Sql().sqlite3_column_int64(p, 0);
        // Without the ledger, every row lands here.
        if (!ReadId(p, 1, row.id))
            unnamed.insert(key);
        row.saved_at = Sql().sqlite3_column_int64(p, 2);
        Outcome &o = row.outcome;
        o.set_at = Sql().sqlite3_column_int64(p, 3);
        // When the row has a change, it wins over a halt, as in the journal's own reads.
        if (Sql().sqlite3_column_type(p, 4) != SQLITE_NULL) {
            o.kind = Outcome::Kind::Change;
            o.change = Sql().sqlite3_column_double(p, 4);
            o.by_hand = Sql().sqlite3_column_int(p, 5) != 0;
            o.source = Text(p, 6);
        } else if (Sql().sqlite3_column_int(p, 7) != 0) {
            o.kind = Outcome::Kind::Halted;
            o.source = Text(p, 8);
        }
        items.emplace_back(std::move(row), key);
    }
    if (rc != SQLITE_DONE)
        return false;
    s.reset();
    if (!unnamed.empty()) {
        // As the ledger names them when it is added: by content, counted over every row in order.
        Stmt rows = Prepare(db, std::string("SELECT rowid, ") + kRecordColumns + " FROM data_history ORDER BY rowid");
        if (!rows)
            return false;
        std::map<long long, RowId> derived;
        std::map<std::string, int> seen;
        while ((rc = Sql().sqlite3_step(rows.get())) == SQLITE_ROW) {
            HistoryRecord r;
            r.order = Sql().sqlite3_column_int(rows.get(), 1);
            HistoryStore::ReadRecordColumns(rows.get(), 2, r);
            const long long key = Sql().sqlite3_column_int64(rows.get(), 0);
            const int occurrence = seen[RowLedger::ContentKey(r)]++;
            if (unnamed.count(key))
                derived[key] = DerivedId(r, occurrence);
        }
        if (rc != SQLITE_DONE)
            return false;
        for (auto &[row, key] : items)
            if (unnamed.count(key))
                row.id = derived[key];
    }
    PutRows(std::move(items), copy);
    return true;
}

// The copy keeps the connection, so copy.record can read the rows' columns after the return. A
// file that cannot be opened or read gives nullopt.
std::optional<StoredCopy> RowLedger::ReadFile(const std::string &path)
{
    std::shared_ptr<sqlite3> db = OpenToRead(path);
    if (!db)
        return std::nullopt;
    StoredCopy copy;
    copy.connection = db;
    if (!Read(db.get(), copy))
        return std::nullopt;
    return copy;
}

std::string RowLedger::Digest(const Ledger &ledger)
{
    // Each count and length goes in as eight little-endian bytes ahead of what it counts, so two
    // ledgers cannot run together into the same bytes: a source ab differs from a source a
    // followed by b. The change is hashed as its raw bits, so 0.0 and -0.0 differ. Saved times and
    // tombstone times are not hashed.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const void *data, std::size_t size) {
        hash.addData(QByteArrayView(static_cast<const char *>(data), qsizetype(size)));
    };
    const auto add64 = [&add](std::uint64_t v) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = static_cast<unsigned char>(v >> (8 * i));
        add(b, sizeof b);
    };
    add64(ledger.rows.size());
    for (const LedgerRow &r : ledger.rows) {
        add(r.id.bytes.data(), r.id.bytes.size());
        const Outcome &o = r.outcome;
        const unsigned char kind = static_cast<unsigned char>(o.kind), hand = o.by_hand ? 1 : 0;
        add(&kind, 1);
        add64(std::bit_cast<std::uint64_t>(o.change));
        add(&hand, 1);
        add64(o.source.size());
        add(o.source.data(), o.source.size());
        add64(static_cast<std::uint64_t>(o.set_at));
    }
    add64(ledger.tombstones.size());
    for (const Tombstone &t : ledger.tombstones)
        add(t.id.bytes.data(), t.id.bytes.size());
    // Returns the first 16 bytes of the hash, as raw bytes in a string rather than text.
    return hash.result().left(16).toStdString();
}

std::string RowLedger::Digest(const StoredCopy &copy)
{
    const std::string rows = Digest(copy.ledger);
    if (copy.evidence.empty())
        return rows; // as a file without the table always had it
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(rows.data(), qsizetype(rows.size())));
    // After the ledger's digest, each day is hashed as two 32-bit integers in the machine's byte
    // order.
    for (const CalendarEvidence &e : copy.evidence) {
        const std::int32_t day[2] = {e.ymd, e.open ? 1 : 0};
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(day), sizeof day));
    }
    return hash.result().left(16).toStdString();
}

// The stored digest is used only while history_changes still holds the counter it was stored with.
// Any later change, or a missing table, gives nullopt, and FileDigest then reads the whole file.
std::optional<std::string> RowLedger::CachedDigest(sqlite3 *db)
{
    Stmt s = Prepare(db, "SELECT d.digest FROM history_digest d, history_changes c WHERE d.changes = c.n");
    if (!s || Sql().sqlite3_step(s.get()) != SQLITE_ROW)
        return std::nullopt;
    return Bytes(s.get(), 0);
}

bool RowLedger::StoreDigest(sqlite3 *db, const std::string &digest)
{
    // One row is kept: the old one is deleted and the new one stored with the current counter, all
    // in one transaction.
    Transaction t(db);
    Stmt s = Prepare(db, "INSERT INTO history_digest (digest, changes) SELECT ?, n FROM history_changes");
    return t.IsOpen() && s && Exec(db, "DELETE FROM history_digest") && BindBytes(s.get(), 1, digest) &&
           Sql().sqlite3_step(s.get()) == SQLITE_DONE && (s.reset(), t.Commit());
}

std::optional<std::string> RowLedger::FileDigest(const std::string &path)
{
    std::shared_ptr<sqlite3> db = OpenToRead(path);
    if (!db)
        return std::nullopt;
    if (auto cached = CachedDigest(db.get()))
        return cached;
    StoredCopy copy;
    if (!Read(db.get(), copy))
        return std::nullopt;
    return Digest(copy);
}

bool RowLedger::MergeInto(sqlite3 *target, const StoredCopy &targetCopy, const StoredCopy &source, MergeCounts &counts)
{
    counts = MergeCounts{};
    // ChangesToMerge gives, by index into the copies, the target rows to remove, the source
    // tombstones to keep, the row pairs present in both and the source rows to add.
    const LedgerChanges changes = ChangesToMerge(targetCopy.ledger, source.ledger);
    // What index files showed of the exchanges' days travels with the rows: the days the target has
    // no word on are taken; its own word on a day stands.
    std::set<int> known;
    for (const CalendarEvidence &e : targetCopy.evidence)
        known.insert(e.ymd);
    std::vector<CalendarEvidence> days;
    for (const CalendarEvidence &e : source.evidence)
        if (!known.count(e.ymd))
            days.push_back(e);
    // When there is nothing to do, the merge succeeds without opening a transaction.
    if (changes.empty() && days.empty())
        return true;
    // The outcome writer is needed only when an added row has an outcome or a row present in both
    // copies is reconciled.
    const bool outcomes =
        std::any_of(changes.added.begin(), changes.added.end(),
                    [&](std::size_t s) { return source.ledger.rows[s].outcome.kind != Outcome::Kind::None; }) ||
        !changes.updated.empty();
    // The journal's tables before the transaction: they are made in one of their own.
    if (outcomes && !JournalStore::EnsureTablesIn(target))
        return false;
    Transaction t(target);
    if (!t.IsOpen())
        return false;
    std::optional<OutcomeWriter> writer;
    if (outcomes) {
        writer.emplace(target);
        if (!writer->IsReady())
            return false;
    }
    const auto writeOutcome = [&](long long id, const Outcome &o) {
        OutcomeWriter::Held held;
        held.kind = o.kind == Outcome::Kind::Change ? OutcomeWriter::kChange
                    : o.kind == Outcome::Kind::Halted ? OutcomeWriter::kHalted
                                                      : OutcomeWriter::kNone;
        held.change = o.change;
        held.by_hand = o.by_hand;
        // A source name is turned into its key in data_outcome_file, added when new; an empty name
        // leaves the key at 0.
        return (o.source.empty() || writer->FileKey(o.source, held.file)) && writer->Write(id, held);
    };
    // Every statement is prepared before the first row is touched, so a failed prepare returns
    // before any row is written.
    Stmt stamp = Prepare(target, "UPDATE history_row SET saved_at = ?, outcome_at = ? WHERE history_id = ?");
    Stmt remove = Prepare(target, "DELETE FROM data_history WHERE id = ?");
    Stmt bury = Prepare(target, "INSERT OR REPLACE INTO history_tombstone (uid, deleted_at) VALUES (?, ?)");
    Stmt insert = Prepare(target, std::string("INSERT INTO data_history (") + kRecordColumns +
                                      ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Stmt name = Prepare(target, "UPDATE history_row SET uid = ? WHERE history_id = ?");
    if (!stamp || !remove || !bury || !insert || !name)
        return false;
    // Overwrites both stamps. It runs after any outcome write, whose trigger had stamped the row
    // with this file's clock.
    const auto setStamps = [&](long long id, Stamp saved, Stamp outcome) {
        sqlite3_stmt *s = stamp.get();
        return Sql().sqlite3_bind_int64(s, 1, saved) == SQLITE_OK && Sql().sqlite3_bind_int64(s, 2, outcome) == SQLITE_OK &&
               Sql().sqlite3_bind_int64(s, 3, id) == SQLITE_OK && Run(s);
    };

    long long firstRemoved = 0;
    // Removals go first, and each delete fires history_row_deleted, which buries the row's
    // identity at the target's clock. firstRemoved keeps the smallest key removed: removing 12 and
    // then 5 passes 5 to NoteRenumbered.
    for (std::size_t ti : changes.removed) {
        const long long id = targetCopy.keys[ti];
        if (Sql().sqlite3_bind_int64(remove.get(), 1, id) != SQLITE_OK || !Run(remove.get()))
            return false;
        firstRemoved = firstRemoved == 0 ? id : std::min(firstRemoved, id);
        ++counts.removed;
    }
    for (std::size_t si : changes.buried) {
        // INSERT OR REPLACE, so a tombstone of the same identity already here gives way to the
        // source's, with the source's time.
        const Tombstone &tomb = source.ledger.tombstones[si];
        if (!BindBlob(bury.get(), 1, tomb.id) || Sql().sqlite3_bind_int64(bury.get(), 2, tomb.deleted_at) != SQLITE_OK ||
            !Run(bury.get()))
            return false;
    }
    if (firstRemoved != 0 && !HistoryStore::NoteRenumbered(target, firstRemoved))
        return false;
    for (const auto &[ti, si] : changes.updated) {
        const LedgerRow &mine = targetCopy.ledger.rows[ti];
        const LedgerRow &theirs = source.ledger.rows[si];
        const long long id = targetCopy.keys[ti];
        // Supersedes decides whose outcome stands. saved_at becomes the later of the two,
        // outcome_at comes from the outcome kept, and only rows that took the source's outcome
        // count as updated.
        const bool later = Supersedes(theirs.outcome, mine.outcome);
        if (later && !writeOutcome(id, theirs.outcome))
            return false;
        // After the outcome's own write, whose trigger stamped it with this file's clock.
        if (!setStamps(id, std::max(mine.saved_at, theirs.saved_at), later ? theirs.outcome.set_at : mine.outcome.set_at))
            return false;
        counts.updated += later ? 1 : 0;
    }
    // New rows after the rows there, in the order they were saved (or stood in their copy).
    std::vector<std::size_t> added = changes.added;
    // Oldest saved first, with ties broken by source key: saved at 5 with key 9 goes before saved
    // at 7 with key 2.
    std::stable_sort(added.begin(), added.end(), [&](std::size_t a, std::size_t b) {
        const Stamp sa = source.ledger.rows[a].saved_at, sb = source.ledger.rows[b].saved_at;
        return sa != sb ? sa < sb : source.keys[a] < source.keys[b];
    });
    // New rows are numbered on from the target's row count, so with 10 rows there the first one
    // added gets order 11. The count is read only when something is added.
    long long order = added.empty() ? 0 : RowCount(target);
    if (order < 0)
        return false;
    for (std::size_t si : added) {
        const LedgerRow &row = source.ledger.rows[si];
        HistoryRecord r;
        if (!source.record || !source.record(source.keys[si], r))
            return false; // a row that cannot be read is not taken in half
        sqlite3_stmt *p = insert.get();
        const bool inserted =
            Sql().sqlite3_bind_int64(p, 1, ++order) == SQLITE_OK && Sql().sqlite3_bind_double(p, 2, r.obj_date.m_dt) == SQLITE_OK &&
            BindText(p, 3, r.zhu_gua) && BindText(p, 4, r.yao) && BindText(p, 5, r.hu_gua) && BindText(p, 6, r.bian_gua) &&
            BindText(p, 7, r.make_gua_way) && BindText(p, 8, r.peihe_way) &&
            Sql().sqlite3_bind_int(p, 9, r.m_top_gua) == SQLITE_OK && Sql().sqlite3_bind_int(p, 10, r.m_bottom_gua) == SQLITE_OK &&
            Sql().sqlite3_bind_int(p, 11, r.m_change_yao) == SQLITE_OK && Run(p);
        if (!inserted)
            return false;
        // This is the new data_history row's key: the trigger's insert into history_row does not
        // change it once the trigger ends.
        const long long id = Sql().sqlite3_last_insert_rowid(target);
        // The trigger gave the row an identity of its own; it keeps the one it has.
        if (!BindBlob(name.get(), 1, row.id) || Sql().sqlite3_bind_int64(name.get(), 2, id) != SQLITE_OK || !Run(name.get()))
            return false;
        if (row.outcome.kind != Outcome::Kind::None && !writeOutcome(id, row.outcome))
            return false;
        if (!setStamps(id, row.saved_at, row.outcome.set_at))
            return false;
        ++counts.added;
    }
    // The days the target had no word on are written in the same transaction as the rows.
    if (!JournalStore::WriteCalendarEvidence(target, days))
        return false;
    counts.days = static_cast<int>(days.size());
    // A tombstone alone changes no counted table: the digest must not outlive it.
    return Exec(target, "UPDATE history_changes SET n = n + 1") && t.Commit();
}

bool RowLedger::FindRow(sqlite3 *db, const RowId &uid, long long &id)
{
    // False when no row has that identity or the read fails; id is then left as it was.
    Stmt s = Prepare(db, "SELECT history_id FROM history_row WHERE uid = ?");
    if (!s || !BindBlob(s.get(), 1, uid) || Sql().sqlite3_step(s.get()) != SQLITE_ROW)
        return false;
    id = Sql().sqlite3_column_int64(s.get(), 0);
    return true;
}

bool RowLedger::RowIdOf(sqlite3 *db, long long id, RowId &uid)
{
    Stmt s = Prepare(db, "SELECT uid FROM history_row WHERE history_id = ?");
    return s && Sql().sqlite3_bind_int64(s.get(), 1, id) == SQLITE_OK && Sql().sqlite3_step(s.get()) == SQLITE_ROW &&
           ReadId(s.get(), 0, uid);
}

bool RowLedger::SetIdentity(sqlite3 *db, const std::string &identity)
{
    Transaction t(db);
    Stmt s = Prepare(db, "UPDATE history_identity SET id = ?");
    // The change counter is raised in the same transaction, so a digest stored earlier no longer
    // matches in CachedDigest.
    return t.IsOpen() && s && BindText(s.get(), 1, identity) && Sql().sqlite3_step(s.get()) == SQLITE_DONE &&
           Exec(db, "UPDATE history_changes SET n = n + 1") && (s.reset(), t.Commit());
}

bool RowLedger::NoteFolder(sqlite3 *db, const std::string &folder)
{
    {
        Stmt s = Prepare(db, "SELECT path FROM history_folder");
        if (!s)
            return false;
        // An unchanged folder is left as it is, with no transaction and no write.
        if (Sql().sqlite3_step(s.get()) == SQLITE_ROW && Text(s.get(), 0) == folder)
            return true;
    }
    Transaction t(db);
    Stmt s = Prepare(db, "INSERT INTO history_folder (path) VALUES (?)");
    // history_folder holds one row: the old row is deleted and the new one inserted in one
    // transaction.
    return t.IsOpen() && s && Exec(db, "DELETE FROM history_folder") && BindText(s.get(), 1, folder) &&
           Sql().sqlite3_step(s.get()) == SQLITE_DONE && (s.reset(), t.Commit());
}

std::optional<RowLedger::SeenCopy> RowLedger::Seen(sqlite3 *db, const std::string &path)
{
    Stmt s = Prepare(db, "SELECT size, mtime, digest FROM history_copies_seen WHERE path = ?");
    // nullopt when the path was never noted or the table is missing.
    if (!s || !BindText(s.get(), 1, path) || Sql().sqlite3_step(s.get()) != SQLITE_ROW)
        return std::nullopt;
    return SeenCopy{Sql().sqlite3_column_int64(s.get(), 0), Sql().sqlite3_column_int64(s.get(), 1), Bytes(s.get(), 2)};
}

bool RowLedger::NoteSeen(sqlite3 *db, const std::string &path, const SeenCopy &seen)
{
    // Replaces whatever was noted for the same path, the table's key. It opens no transaction of
    // its own, so it joins any transaction the caller has open.
    Stmt s = Prepare(db, "INSERT OR REPLACE INTO history_copies_seen (path, size, mtime, digest) VALUES (?, ?, ?, ?)");
    return s && BindText(s.get(), 1, path) && Sql().sqlite3_bind_int64(s.get(), 2, seen.size) == SQLITE_OK &&
           Sql().sqlite3_bind_int64(s.get(), 3, seen.mtime) == SQLITE_OK && BindBytes(s.get(), 4, seen.digest) &&
           Sql().sqlite3_step(s.get()) == SQLITE_DONE;
}

} // namespace tanvel
