#include "Salvage.h"

#include "HistoryStore.h"
#include "JournalStore.h"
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

// The most keys looked up one by one across one damaged stretch.
constexpr long long kMaxProbes = 100000;

// Runs a scan of the rows after key `after`, handing each to take; SQLite's last result.
template <class Take>
int Scan(sqlite3_stmt *scan, long long after, long long &last, Take &take)
{
    int rc = SQLITE_MISUSE;
    if (Sql().sqlite3_bind_int64(scan, 1, after) == SQLITE_OK)
        while ((rc = Sql().sqlite3_step(scan)) == SQLITE_ROW) {
            last = Sql().sqlite3_column_int64(scan, 0);
            take(scan);
        }
    Sql().sqlite3_reset(scan);
    return rc;
}

// Hands every row of table that can be read to take (rowid first, then the columns), in key order.
// Past a row that cannot be read, the first key from which a scan reads again is found by doubling
// steps, the keys between are looked up one by one, and the scan goes on. True when nothing failed
// to read: every row of the table was handed over.
template <class Take>
bool Walk(sqlite3 *db, const std::string &table, const std::string &columns, Take take)
{
    Stmt scan = Prepare(db, "SELECT rowid, " + columns + " FROM " + table + " WHERE rowid > ? ORDER BY rowid");
    Stmt one = Prepare(db, "SELECT rowid, " + columns + " FROM " + table + " WHERE rowid = ?");
    if (!scan || !one)
        return false;
    long long last = 0;
    for (;;) {
        if (Scan(scan.get(), last, last, take) == SQLITE_DONE)
            return true;
        long long resume = -1;
        for (long long step = 1; step <= (1LL << 60) && resume < 0; step *= 2) {
            const long long from = last + step;
            if (Sql().sqlite3_bind_int64(scan.get(), 1, from) != SQLITE_OK)
                break;
            const int rc = Sql().sqlite3_step(scan.get());
            Sql().sqlite3_reset(scan.get());
            if (rc == SQLITE_ROW || rc == SQLITE_DONE)
                resume = from;
        }
        const long long to = resume < 0 ? last + kMaxProbes : std::min(resume, last + kMaxProbes);
        for (long long key = last + 1; key <= to; ++key) {
            if (Sql().sqlite3_bind_int64(one.get(), 1, key) == SQLITE_OK && Sql().sqlite3_step(one.get()) == SQLITE_ROW)
                take(one.get());
            Sql().sqlite3_reset(one.get());
        }
        if (resume < 0)
            return false;
        last = resume;
        if (Scan(scan.get(), last, last, take) == SQLITE_DONE)
            return false;
    }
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
    if (tables.count("history_identity"))
        result.copy.identity = One(db.get(), "SELECT id FROM history_identity");
    if (tables.count("history_folder"))
        result.copy.folder = One(db.get(), "SELECT path FROM history_folder");
    // The days as a whole or not at all: a damaged page of them leaves the backup's word.
    if (!JournalStore::ReadCalendarEvidenceOf(db.get(), result.copy.evidence))
        result.copy.evidence.clear();

    auto records = std::make_shared<Records>();
    Walk(db.get(), "data_history",
         R"("order", obj_date, zhu_gua, yao, hu_gua, bian_gua, make_gua_way, peihe_way, m_top_gua, m_bottom_gua, m_change_yao)",
         [&](sqlite3_stmt *s) {
             HistoryRecord &r = (*records)[Sql().sqlite3_column_int64(s, 0)];
             r.order = Sql().sqlite3_column_int(s, 1);
             HistoryStore::ReadRecordColumns(s, 2, r);
         });

    std::map<long long, std::tuple<RowId, Stamp, Stamp>> named;
    if (tables.count("history_row"))
        Walk(db.get(), "history_row", "uid, saved_at, outcome_at", [&](sqlite3_stmt *s) {
            RowId id;
            if (ReadId(s, 1, id))
                named[Sql().sqlite3_column_int64(s, 0)] = {id, Sql().sqlite3_column_int64(s, 2), Sql().sqlite3_column_int64(s, 3)};
        });
    std::map<long long, std::string> files;
    if (tables.count("data_outcome_file"))
        Walk(db.get(), "data_outcome_file", "name", [&](sqlite3_stmt *s) { files[Sql().sqlite3_column_int64(s, 0)] = Text(s, 1); });
    std::map<long long, Outcome> outcomes;
    bool outcomesWhole = true;
    if (tables.count("data_outcome_halted"))
        outcomesWhole &= Walk(db.get(), "data_outcome_halted", "file", [&](sqlite3_stmt *s) {
            Outcome &o = outcomes[Sql().sqlite3_column_int64(s, 0)];
            o.kind = Outcome::Kind::Halted;
            o.source = files[Sql().sqlite3_column_int64(s, 1)];
        });
    if (tables.count("data_outcome")) {
        // A change counts before a halt, as the journal reads them; an earlier file has no file column.
        Stmt column = Prepare(db.get(), "SELECT file FROM data_outcome LIMIT 0");
        outcomesWhole &= Walk(db.get(), "data_outcome", column ? "change, by_hand, file" : "change, by_hand, NULL",
                              [&](sqlite3_stmt *s) {
            Outcome &o = outcomes[Sql().sqlite3_column_int64(s, 0)];
            o.kind = Outcome::Kind::Change;
            o.change = Sql().sqlite3_column_double(s, 1);
            o.by_hand = Sql().sqlite3_column_int(s, 2) != 0;
            o.source = Sql().sqlite3_column_type(s, 3) == SQLITE_NULL ? std::string() : files[Sql().sqlite3_column_int64(s, 3)];
        });
    }
    if (tables.count("history_tombstone")) {
        Walk(db.get(), "history_tombstone", "uid, deleted_at", [&](sqlite3_stmt *s) {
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
