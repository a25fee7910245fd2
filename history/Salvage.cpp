#include "Salvage.h"

#include "HistoryStore.h"
#include "SqlStatement.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace tanvel {

namespace {

using sql::Prepare;
using sql::Stmt;
using sql::Text;

// How far past the last key that read the keys are tried one by one when the table gives no end.
constexpr long long kReach = 10000;

// Hands every row of table that can be read to take (rowid first, then the columns), in key order.
// Past a row that cannot be read the keys after it are looked up alone, up to bound (or kReach
// past the last that read), and the scan goes on from the first that reads. True when nothing
// failed to read: every row of the table was handed over.
template <class Take>
bool Walk(sqlite3 *db, const std::string &table, const std::string &columns, long long bound, Take take)
{
    Stmt scan = Prepare(db, "SELECT rowid, " + columns + " FROM " + table + " WHERE rowid > ? ORDER BY rowid");
    Stmt one = Prepare(db, "SELECT rowid, " + columns + " FROM " + table + " WHERE rowid = ?");
    if (!scan || !one)
        return false;
    bool whole = true;
    long long last = 0;
    for (;;) {
        int rc = SQLITE_DONE;
        if (Sql().sqlite3_bind_int64(scan.get(), 1, last) == SQLITE_OK)
            while ((rc = Sql().sqlite3_step(scan.get())) == SQLITE_ROW) {
                last = Sql().sqlite3_column_int64(scan.get(), 0);
                take(scan.get());
            }
        Sql().sqlite3_reset(scan.get());
        if (rc == SQLITE_DONE)
            return whole;
        whole = false;
        bool found = false;
        for (long long key = last + 1; key <= std::max(bound, last + kReach) && !found; ++key) {
            if (Sql().sqlite3_bind_int64(one.get(), 1, key) == SQLITE_OK && Sql().sqlite3_step(one.get()) == SQLITE_ROW) {
                take(one.get());
                last = key;
                found = true;
            }
            Sql().sqlite3_reset(one.get());
        }
        if (!found)
            return false;
    }
}

// The largest key a table may hold, as far as anything still says: 0 when nothing does.
long long Bound(sqlite3 *db, const std::string &table)
{
    long long bound = 0;
    for (const std::string &sql : {"SELECT seq FROM sqlite_sequence WHERE name = '" + table + "'",
                                   "SELECT max(rowid) FROM " + table}) {
        Stmt s = Prepare(db, sql);
        if (s && Sql().sqlite3_step(s.get()) == SQLITE_ROW)
            bound = std::max(bound, Sql().sqlite3_column_int64(s.get(), 0));
    }
    return bound;
}

bool ReadId(sqlite3_stmt *s, int column, RowId &id)
{
    if (Sql().sqlite3_column_type(s, column) != SQLITE_BLOB || Sql().sqlite3_column_bytes(s, column) != 16)
        return false;
    std::memcpy(id.bytes.data(), Sql().sqlite3_column_blob(s, column), 16);
    return true;
}

std::string One(sqlite3 *db, const char *sql)
{
    Stmt s = Prepare(db, sql);
    return s && Sql().sqlite3_step(s.get()) == SQLITE_ROW ? Text(s.get(), 0) : std::string();
}

using Records = std::map<long long, HistoryRecord>;

void ServeFromMemory(StoredCopy &copy, std::shared_ptr<const Records> records)
{
    copy.record = [records](long long key, HistoryRecord &r) {
        const auto it = records->find(key);
        if (it == records->end())
            return false;
        r = it->second;
        return true;
    };
}

} // namespace

Salvage::Result Salvage::FromFile(const std::string &path)
{
    Result result;
    std::shared_ptr<sqlite3> db = RowLedger::OpenToRead(path);
    if (!db)
        return result;
    // A file shorter than its header says (its end cut off) opens only so; the connection reads.
    Sql().sqlite3_exec(db.get(), "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    std::set<std::string> tables;
    {
        Stmt s = Prepare(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table'");
        while (s && Sql().sqlite3_step(s.get()) == SQLITE_ROW)
            tables.insert(Text(s.get(), 0));
    }
    if (!tables.count("data_history"))
        return result;
    result.copy.connection = db;
    if (tables.count("history_identity"))
        result.copy.identity = One(db.get(), "SELECT id FROM history_identity");
    if (tables.count("history_folder"))
        result.copy.folder = One(db.get(), "SELECT path FROM history_folder");

    const long long bound = Bound(db.get(), "data_history");
    auto records = std::make_shared<Records>();
    Walk(db.get(), "data_history",
         R"("order", obj_date, zhu_gua, yao, hu_gua, bian_gua, make_gua_way, peihe_way, m_top_gua, m_bottom_gua, m_change_yao)",
         bound, [&](sqlite3_stmt *s) {
             HistoryRecord &r = (*records)[Sql().sqlite3_column_int64(s, 0)];
             r.order = Sql().sqlite3_column_int(s, 1);
             HistoryStore::ReadRecordColumns(s, 2, r);
         });

    std::map<long long, std::tuple<RowId, Stamp, Stamp>> named;
    if (tables.count("history_row"))
        Walk(db.get(), "history_row", "uid, saved_at, outcome_at", bound, [&](sqlite3_stmt *s) {
            RowId id;
            if (ReadId(s, 1, id))
                named[Sql().sqlite3_column_int64(s, 0)] = {id, Sql().sqlite3_column_int64(s, 2), Sql().sqlite3_column_int64(s, 3)};
        });
    std::map<long long, std::string> files;
    if (tables.count("data_outcome_file"))
        Walk(db.get(), "data_outcome_file", "name", Bound(db.get(), "data_outcome_file"),
             [&](sqlite3_stmt *s) { files[Sql().sqlite3_column_int64(s, 0)] = Text(s, 1); });
    std::map<long long, Outcome> outcomes;
    bool outcomesWhole = true;
    if (tables.count("data_outcome_halted"))
        outcomesWhole &= Walk(db.get(), "data_outcome_halted", "file", bound, [&](sqlite3_stmt *s) {
            Outcome &o = outcomes[Sql().sqlite3_column_int64(s, 0)];
            o.kind = Outcome::Kind::Halted;
            o.source = files[Sql().sqlite3_column_int64(s, 1)];
        });
    if (tables.count("data_outcome")) {
        // A change counts before a halt, as the journal reads them; an earlier file has no file column.
        Stmt column = Prepare(db.get(), "SELECT file FROM data_outcome LIMIT 0");
        outcomesWhole &= Walk(db.get(), "data_outcome", column ? "change, by_hand, file" : "change, by_hand, NULL", bound,
                              [&](sqlite3_stmt *s) {
            Outcome &o = outcomes[Sql().sqlite3_column_int64(s, 0)];
            o.kind = Outcome::Kind::Change;
            o.change = Sql().sqlite3_column_double(s, 1);
            o.by_hand = Sql().sqlite3_column_int(s, 2) != 0;
            o.source = Sql().sqlite3_column_type(s, 3) == SQLITE_NULL ? std::string() : files[Sql().sqlite3_column_int64(s, 3)];
        });
    }
    if (tables.count("history_tombstone")) {
        Walk(db.get(), "history_tombstone", "uid, deleted_at", Bound(db.get(), "history_tombstone"), [&](sqlite3_stmt *s) {
            Tombstone t;
            if (ReadId(s, 1, t.id)) {
                t.deleted_at = Sql().sqlite3_column_int64(s, 2);
                result.copy.ledger.tombstones.push_back(t);
            }
        });
        Ledger only;
        only.tombstones = std::move(result.copy.ledger.tombstones);
        only.Normalise();
        result.copy.ledger.tombstones = std::move(only.tombstones);
    }

    std::vector<std::pair<LedgerRow, long long>> rows;
    std::map<std::string, int> seen; // content counted over the rows that read, in order
    for (const auto &[key, record] : *records) {
        LedgerRow row;
        const int occurrence = seen[RowLedger::ContentKey(record)]++;
        if (const auto it = named.find(key); it != named.end()) {
            std::tie(row.id, row.saved_at, row.outcome.set_at) = it->second;
        } else {
            row.id = RowLedger::DerivedId(record, occurrence);
            result.unnamed.insert(key);
        }
        if (const auto it = outcomes.find(key); it != outcomes.end()) {
            const Stamp at = row.outcome.set_at;
            row.outcome = it->second;
            row.outcome.set_at = at;
        } else if (!outcomesWhole) {
            row.outcome.set_at = 0; // its outcome may be on a page that did not read: not known
        }
        rows.emplace_back(row, key);
    }
    RowLedger::PutRows(std::move(rows), result.copy);
    ServeFromMemory(result.copy, records);
    return result;
}

void Salvage::NameLike(Result &salvaged, const StoredCopy &backup)
{
    if (salvaged.unnamed.empty() || !backup.record)
        return;
    std::map<std::string, std::vector<RowId>> lacking; // backup rows by content, in the backup's key order
    std::vector<std::pair<long long, std::size_t>> byKey;
    for (std::size_t i = 0; i < backup.ledger.rows.size(); ++i)
        byKey.emplace_back(backup.keys[i], i);
    std::sort(byKey.begin(), byKey.end());
    for (const auto &[key, i] : byKey) {
        const RowId &id = backup.ledger.rows[i].id;
        HistoryRecord r;
        if (!salvaged.copy.ledger.Find(id) && !salvaged.copy.ledger.IsBuried(id) && backup.record(key, r))
            lacking[RowLedger::ContentKey(r)].push_back(id);
    }
    std::vector<std::pair<LedgerRow, long long>> rows;
    std::vector<std::pair<long long, std::size_t>> mine;
    for (std::size_t i = 0; i < salvaged.copy.ledger.rows.size(); ++i)
        mine.emplace_back(salvaged.copy.keys[i], i);
    std::sort(mine.begin(), mine.end());
    for (const auto &[key, i] : mine) {
        LedgerRow row = salvaged.copy.ledger.rows[i];
        HistoryRecord r;
        if (salvaged.unnamed.count(key) && salvaged.copy.record(key, r)) {
            std::vector<RowId> &same = lacking[RowLedger::ContentKey(r)];
            if (!same.empty()) {
                row.id = same.front();
                same.erase(same.begin());
            }
        }
        rows.emplace_back(row, key);
    }
    RowLedger::PutRows(std::move(rows), salvaged.copy);
}

} // namespace tanvel
