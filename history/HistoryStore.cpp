#include "HistoryStore.h"

#include "DatabaseKey.h"
#include "RowLedger.h"
#include "SqlStatement.h"

#include "FileSystem.h"
#include "SqliteLibrary.h"
#include "base/Utf8Path.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

namespace tanvel {

namespace {

using sql::BindText;
using sql::Prepare;
using sql::Stmt;
using sql::Text;
using sql::Transaction;

// The table with its hidden key, and what the store keeps beside it: the row count, the key ranges
// a delete renumbered, and the change counter that tells a newer file from an older one.
constexpr const char *kTable = R"sql(
CREATE TABLE data_history (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    "order" INTEGER NOT NULL,
    obj_date REAL NOT NULL,
    zhu_gua TEXT NOT NULL,
    yao TEXT NOT NULL,
    hu_gua TEXT NOT NULL,
    bian_gua TEXT NOT NULL,
    make_gua_way TEXT NOT NULL,
    peihe_way TEXT NOT NULL,
    m_top_gua INTEGER NOT NULL,
    m_bottom_gua INTEGER NOT NULL,
    m_change_yao INTEGER NOT NULL
);
)sql";

constexpr const char *kCount = R"sql(
CREATE TABLE data_history_count (n INTEGER NOT NULL);
INSERT INTO data_history_count SELECT count(*) FROM data_history;
CREATE TRIGGER data_history_added AFTER INSERT ON data_history
BEGIN UPDATE data_history_count SET n = n + 1; END;
CREATE TRIGGER data_history_removed AFTER DELETE ON data_history
BEGIN UPDATE data_history_count SET n = n - 1; END;
)sql";

constexpr const char *kRenumbered = "CREATE TABLE data_history_renumbered (lo INTEGER NOT NULL, hi INTEGER NOT NULL);";

// Raised inside the transaction of every change to the rows, so that of two copies of one database
// the one with the higher number holds the later changes. Other tables whose changes count run the
// same statement.
constexpr const char *kChanges = R"sql(
CREATE TABLE history_changes (n INTEGER NOT NULL);
INSERT INTO history_changes VALUES (0);
CREATE TRIGGER history_changed_by_insert AFTER INSERT ON data_history
BEGIN UPDATE history_changes SET n = n + 1; END;
CREATE TRIGGER history_changed_by_delete AFTER DELETE ON data_history
BEGIN UPDATE history_changes SET n = n + 1; END;
CREATE TRIGGER history_changed_by_update AFTER UPDATE ON data_history
BEGIN UPDATE history_changes SET n = n + 1; END;
)sql";

// A random name given to the file once, copied with it: copies of one database carry the same.
constexpr const char *kIdentity = R"sql(
CREATE TABLE history_identity (id TEXT NOT NULL);
INSERT INTO history_identity VALUES (lower(hex(randomblob(16))));
)sql";

// A table with only the eleven columns (made elsewhere, or by an early version) gets the hidden key
// that keeps the insertion order: rebuilt in that order, empty values made harmless.
constexpr const char *kMoveAside = "ALTER TABLE data_history RENAME TO data_history_made_elsewhere;";
constexpr const char *kMoveBack = R"sql(
INSERT INTO data_history ("order", obj_date, zhu_gua, yao, hu_gua, bian_gua, make_gua_way, peihe_way,
                          m_top_gua, m_bottom_gua, m_change_yao)
SELECT ifnull("order", 0), ifnull(obj_date, 0), ifnull(zhu_gua, ''), ifnull(yao, ''), ifnull(hu_gua, ''),
       ifnull(bian_gua, ''), ifnull(make_gua_way, ''), ifnull(peihe_way, ''), ifnull(m_top_gua, 0),
       ifnull(m_bottom_gua, 0), ifnull(m_change_yao, 0)
FROM data_history_made_elsewhere ORDER BY rowid;
DROP TABLE data_history_made_elsewhere;
)sql";

constexpr const char *kColumns =
    R"("order", obj_date, zhu_gua, yao, hu_gua, bian_gua, make_gua_way, peihe_way, m_top_gua, m_bottom_gua, m_change_yao)";

} // namespace

bool HistoryStore::InRanges(const std::vector<std::pair<long long, long long>> &ranges, long long id)
{
    for (const auto &[lo, hi] : ranges)
        if (id > lo && id <= hi)
            return true;
    return false;
}

HistoryStore::HistoryStore(Alert alert) : m_alert(std::move(alert)) {}

HistoryStore::~HistoryStore()
{
    Close();
}

bool HistoryStore::Exec(const char *sql)
{
    return m_connection && Sql().sqlite3_exec(m_connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int HistoryStore::Connect(const std::string &path, int flags)
{
    Close();
    const std::string key = KeyForFile(path, kKey);
    // One thread at a time uses the connection, so SQLite need not lock it for every call: a read
    // of the journal asks for each column of 100,000 rows.
    if (Sql().sqlite3_open_v2(path.c_str(), &m_connection, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        Sql().sqlite3_key(m_connection, key.data(), static_cast<int>(key.size())) != SQLITE_OK) {
        Close();
        return -1;
    }
    Sql().sqlite3_busy_timeout(m_connection, kBusyWaitMs);
    // The key is only checked when the first page is read: a wrong key or a file that is no
    // database fails here.
    Stmt tables = Prepare(m_connection, "SELECT count(*) FROM sqlite_master");
    if (!tables || Sql().sqlite3_step(tables.get()) != SQLITE_ROW) {
        tables.reset();
        Close();
        return -1;
    }
    return Sql().sqlite3_column_int(tables.get(), 0);
}

bool HistoryStore::Open(const std::string &path)
{
    const int tables = Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (tables < 0)
        return false;
    // A new file that cannot get its table is no database to work with; a file that cannot take
    // what is missing (read-only) is still read as far as it goes.
    if (!AddMissingTables() && tables == 0) {
        Close();
        return false;
    }
    ApplyRenumbering(); // left over from a run that ended without closing
    return true;
}

bool HistoryStore::OpenReadOnly(const std::string &path)
{
    return Connect(path, SQLITE_OPEN_READONLY) >= 0;
}

Stamp HistoryStore::Now() const
{
    if (m_clock)
        return m_clock();
    // The local time, as the program's clock gives it (Qt knows the zone on both systems).
    const QDateTime now = QDateTime::currentDateTime();
    return now.toMSecsSinceEpoch() + static_cast<Stamp>(now.offsetFromUtc()) * 1000;
}

bool HistoryStore::StampNow()
{
    return m_connection && RowLedger::SetClock(m_connection, Now());
}

namespace {

using Kind = HistoryStore::FileState::Kind;

// What an error of SQLite says about the file: only a malformed file or one that is no database
// (or not ours) is damaged; a lock is waited out elsewhere, anything else proves nothing.
Kind KindOfError(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Kind::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::Busy;
    default:
        return Kind::Unreadable;
    }
}

// A missing table is no error of the file: it was made before that table existed.
bool MissingTable(sqlite3 *db, int rc)
{
    return rc == SQLITE_ERROR && std::string(Sql().sqlite3_errmsg(db)).starts_with("no such table");
}

} // namespace

HistoryStore::FileState HistoryStore::Inspect(const std::string &path, bool recover, bool check)
{
    FileState state;
    std::error_code ec;
    const bool exists = std::filesystem::exists(Utf8Path(path), ec);
    if (ec) {
        state.kind = Kind::Unreadable;
        return state;
    }
    if (!exists)
        return state;
    const std::string key = KeyForFile(path, kKey);
    sqlite3 *db = nullptr;
    // Opened for writing, a database rolls back a transaction that a crash left in its journal
    // before it is read; a backup is only ever read.
    const int flags = recover ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    int rc = Sql().sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc == SQLITE_OK)
        rc = Sql().sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    if (rc == SQLITE_OK) {
        Sql().sqlite3_busy_timeout(db, kBusyWaitMs);
        int rows = 0;
        rc = ReadCount(db, rows);
        if (MissingTable(db, rc)) // a database without the history table holds no row
            rc = SQLITE_OK;
        state.rows = rows;
    }
    if (rc == SQLITE_OK) {
        rc = ReadChanges(db, state.changes);
        state.counted = rc == SQLITE_OK;
        if (MissingTable(db, rc))
            rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) {
        rc = ReadIdentity(db, state.identity);
        if (MissingTable(db, rc))
            rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK && check)
        rc = Check(db);
    state.kind = rc == SQLITE_OK ? Kind::Usable : KindOfError(rc);
    Sql().sqlite3_close_v2(db);
    return state;
}

bool HistoryStore::IsUsableFile(const std::string &path)
{
    return Inspect(path, false).usable();
}

bool HistoryStore::IsUntouched(const FileState &database)
{
    return database.rows == 0 && (!database.counted || database.changes == 0);
}

bool HistoryStore::SameDatabase(const FileState &a, const FileState &b)
{
    return !a.identity.empty() && a.identity == b.identity;
}

bool HistoryStore::AddMissingTables()
{
    bool table = false, count = false, renumbered = false, changes = false, identity = false, keyed = false,
         ledger = false;
    {
        Stmt s = Prepare(m_connection, "SELECT name FROM sqlite_master WHERE type = 'table'");
        if (!s)
            return false;
        while (Sql().sqlite3_step(s.get()) == SQLITE_ROW) {
            const std::string name = Text(s.get(), 0);
            table |= name == "data_history";
            count |= name == "data_history_count";
            renumbered |= name == "data_history_renumbered";
            changes |= name == "history_changes";
            identity |= name == "history_identity";
            ledger |= name == "history_row";
        }
    }
    if (table) {
        Stmt s = Prepare(m_connection, "PRAGMA table_info(data_history)");
        while (s && Sql().sqlite3_step(s.get()) == SQLITE_ROW)
            keyed |= Text(s.get(), 1) == "id";
    }
    if (table && keyed && count && renumbered && changes && identity && ledger)
        return true; // nothing to write, so a read-only file opens as well
    Transaction t(m_connection);
    const bool withKey = !table ? Exec(kTable) : keyed || (Exec(kMoveAside) && Exec(kTable) && Exec(kMoveBack));
    return t.IsOpen() && withKey && (count || Exec(kCount)) && (renumbered || Exec(kRenumbered)) &&
           (changes || Exec(kChanges)) && (identity || Exec(kIdentity)) &&
           (ledger || RowLedger::AddTables(m_connection, Now())) && t.Commit();
}

bool HistoryStore::IsWritable() const
{
    if (!m_connection || Sql().sqlite3_db_readonly(m_connection, "main") != 0)
        return false;
    // The journal is made beside the file.
    const char *file = Sql().sqlite3_db_filename(m_connection, "main");
    const std::filesystem::path folder = Utf8Path(file ? file : "").parent_path();
    return FolderTakesWrites(folder.empty() ? std::string(".") : PathUtf8(folder));
}

long long HistoryStore::Changes() const
{
    long long n = -1;
    return m_connection && ReadChanges(m_connection, n) == SQLITE_OK ? n : -1;
}

std::string HistoryStore::Identity() const
{
    std::string identity;
    return m_connection && ReadIdentity(m_connection, identity) == SQLITE_OK ? identity : std::string();
}

int HistoryStore::ReadNote(sqlite3 *db, const std::string &copyPath, FileState &state)
{
    Stmt s = Prepare(db, "SELECT identity, changes, rows FROM history_other_copies WHERE path = ?");
    if (!s)
        return Sql().sqlite3_errcode(db);
    if (Sql().sqlite3_bind_text(s.get(), 1, copyPath.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK)
        return Sql().sqlite3_errcode(db);
    const int rc = Sql().sqlite3_step(s.get());
    if (rc != SQLITE_ROW)
        return rc;
    state.kind = FileState::Kind::Usable;
    state.identity = Text(s.get(), 0);
    state.counted = true;
    state.changes = Sql().sqlite3_column_int64(s.get(), 1);
    state.rows = Sql().sqlite3_column_int64(s.get(), 2);
    return SQLITE_OK;
}

std::optional<HistoryStore::FileState> HistoryStore::NotedCopy(const std::string &copyPath) const
{
    FileState state;
    if (!m_connection || ReadNote(m_connection, copyPath, state) != SQLITE_OK)
        return std::nullopt;
    return state;
}

void HistoryStore::Close(bool writeOrders)
{
    if (m_connection) {
        if (writeOrders)
            ApplyRenumbering();
        Sql().sqlite3_close_v2(m_connection);
        m_connection = nullptr;
    }
}

bool HistoryStore::InsertRecord(const HistoryRecord &record, const RowId *uid)
{
    Transaction t(m_connection);
    if (!t.IsOpen() || !StampNow())
        return false;
    Stmt s = Prepare(m_connection, std::string("INSERT INTO data_history (") + kColumns +
                                       ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!s)
        return false;
    sqlite3_stmt *p = s.get();
    const bool inserted =
        Sql().sqlite3_bind_int(p, 1, record.order) == SQLITE_OK &&
        Sql().sqlite3_bind_double(p, 2, record.obj_date.m_dt) == SQLITE_OK && BindText(p, 3, record.zhu_gua) &&
        BindText(p, 4, record.yao) && BindText(p, 5, record.hu_gua) && BindText(p, 6, record.bian_gua) &&
        BindText(p, 7, record.make_gua_way) && BindText(p, 8, record.peihe_way) &&
        Sql().sqlite3_bind_int(p, 9, record.m_top_gua) == SQLITE_OK &&
        Sql().sqlite3_bind_int(p, 10, record.m_bottom_gua) == SQLITE_OK &&
        Sql().sqlite3_bind_int(p, 11, record.m_change_yao) == SQLITE_OK && Sql().sqlite3_step(p) == SQLITE_DONE;
    s.reset();
    if (!inserted)
        return false;
    const long long id = Sql().sqlite3_last_insert_rowid(m_connection);
    if (uid) {
        // The trigger made an identity of its own; the row keeps the one it was saved with.
        Stmt name = Prepare(m_connection, "UPDATE history_row SET uid = ? WHERE history_id = ?");
        if (!name ||
            Sql().sqlite3_bind_blob(name.get(), 1, uid->bytes.data(), static_cast<int>(uid->bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
            Sql().sqlite3_bind_int64(name.get(), 2, id) != SQLITE_OK || Sql().sqlite3_step(name.get()) != SQLITE_DONE)
            return false;
    }
    RowId saved;
    if (!RowLedger::RowIdOf(m_connection, id, saved) || !t.Commit())
        return false;
    m_last_saved = saved;
    return true;
}

bool HistoryStore::SaveCurrentRecord(const HistoryRecord &current)
{
    const bool ok = m_connection && InsertRecord(current, nullptr);
    if (!ok)
        m_alert(kSaveFailed);
    LoadHistory();
    return ok;
}

bool HistoryStore::SaveRecordAs(const HistoryRecord &record, const RowId &uid)
{
    HistoryRecord r = record;
    r.order = m_total_count + 1;
    const bool ok = m_connection && InsertRecord(r, &uid);
    LoadHistory();
    return ok;
}

namespace {

// Runs a query that yields one row and hands the row to read; otherwise SQLite's error (a row that
// is not there counts as damage: these tables always hold one).
template <class Read>
int ReadOneRow(sqlite3 *db, const char *sql, Read read)
{
    Stmt s = Prepare(db, sql);
    if (!s)
        return Sql().sqlite3_errcode(db);
    const int rc = Sql().sqlite3_step(s.get());
    if (rc != SQLITE_ROW)
        return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    read(s.get());
    return SQLITE_OK;
}

} // namespace

int HistoryStore::ReadCount(sqlite3 *db, int &count)
{
    auto read = [&count](sqlite3_stmt *s) { count = Sql().sqlite3_column_int(s, 0); };
    const int rc = ReadOneRow(db, "SELECT n FROM data_history_count", read);
    if (MissingTable(db, rc)) // a table made elsewhere, without the counter
        return ReadOneRow(db, "SELECT count(*) FROM data_history", read);
    return rc;
}

int HistoryStore::ReadChanges(sqlite3 *db, long long &changes)
{
    return ReadOneRow(db, "SELECT n FROM history_changes",
                      [&changes](sqlite3_stmt *s) { changes = Sql().sqlite3_column_int64(s, 0); });
}

int HistoryStore::ReadIdentity(sqlite3 *db, std::string &identity)
{
    return ReadOneRow(db, "SELECT id FROM history_identity", [&identity](sqlite3_stmt *s) { identity = Text(s, 0); });
}

int HistoryStore::Check(sqlite3 *db)
{
    // The first problem found is enough; a page that cannot even be read stops the check itself.
    Stmt s = Prepare(db, "PRAGMA integrity_check(1)");
    if (!s)
        return Sql().sqlite3_errcode(db);
    const int rc = Sql().sqlite3_step(s.get());
    if (rc != SQLITE_ROW)
        return rc;
    return Text(s.get(), 0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

void HistoryStore::ReadRecordColumns(sqlite3_stmt *s, int first, HistoryRecord &r)
{
    r.obj_date = COleDateTime(Sql().sqlite3_column_double(s, first));
    r.zhu_gua = Text(s, first + 1);
    r.yao = Text(s, first + 2);
    r.hu_gua = Text(s, first + 3);
    r.bian_gua = Text(s, first + 4);
    r.make_gua_way = Text(s, first + 5);
    r.peihe_way = Text(s, first + 6);
    r.m_top_gua = Sql().sqlite3_column_int(s, first + 7);
    r.m_bottom_gua = Sql().sqlite3_column_int(s, first + 8);
    r.m_change_yao = Sql().sqlite3_column_int(s, first + 9);
}

void HistoryStore::LoadHistory()
{
    if (ReadCount(m_connection, m_total_count) != SQLITE_OK) {
        m_alert(kLoadFailed);
        return;
    }
    m_loaded_count = 0;
    m_records.resize(1);
    if (m_total_count <= 0)
        return;
    std::vector<std::pair<long long, long long>> ranges;
    if (!ReadRenumbered(ranges)) {
        m_alert(kLoadFailed);
        return;
    }
    Stmt s = Prepare(m_connection, std::string("SELECT ") + kColumns + ", id FROM (SELECT id, " + kColumns +
                                       " FROM data_history ORDER BY id DESC LIMIT " + std::to_string(kMaxLoaded) +
                                       ") ORDER BY id");
    if (!s) {
        m_alert(kLoadFailed);
        return;
    }
    m_records.reserve(static_cast<std::size_t>(std::min(m_total_count, kMaxLoaded)) + 1);
    int rc;
    while (m_loaded_count < kMaxLoaded && (rc = Sql().sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt *p = s.get();
        HistoryRecord &r = m_records.emplace_back();
        ++m_loaded_count;
        r.order = Sql().sqlite3_column_int(p, 0);
        ReadRecordColumns(p, 1, r);
        // Slot k holds position total - loaded + k once all rows are read.
        if (InRanges(ranges, Sql().sqlite3_column_int64(p, 11)))
            r.order = m_total_count - std::min(m_total_count, kMaxLoaded) + m_loaded_count;
    }
    if (m_loaded_count < kMaxLoaded && rc != SQLITE_DONE)
        m_alert(kLoadFailed);
}

bool HistoryStore::DeleteById(long long id)
{
    Transaction t(m_connection);
    if (!t.IsOpen() || !StampNow())
        return false;
    Stmt del = Prepare(m_connection, "DELETE FROM data_history WHERE id = ?");
    if (!del || Sql().sqlite3_bind_int64(del.get(), 1, id) != SQLITE_OK || Sql().sqlite3_step(del.get()) != SQLITE_DONE ||
        Sql().sqlite3_changes(m_connection) != 1)
        return false;
    del.reset();
    return NoteRenumbered(m_connection, id) && t.Commit();
}

bool HistoryStore::NoteRenumbered(sqlite3 *db, long long id)
{
    // The rows after the deleted one take their positions as orders. Rewriting them all would cost
    // a pass over the table, so the range of keys is noted instead and applied when the database
    // is closed (or opened after a crash); until then the load computes those orders.
    Stmt last = Prepare(db, "SELECT max(id) FROM data_history");
    if (!last || Sql().sqlite3_step(last.get()) != SQLITE_ROW)
        return false;
    const sqlite3_int64 hi = Sql().sqlite3_column_int64(last.get(), 0);
    last.reset();
    if (hi <= id)
        return true;
    // Ranges noted earlier all end at or below hi; those reaching id merge into the new one.
    Stmt merge = Prepare(db, "SELECT min(lo) FROM data_history_renumbered WHERE hi >= ?");
    if (!merge || Sql().sqlite3_bind_int64(merge.get(), 1, id) != SQLITE_OK || Sql().sqlite3_step(merge.get()) != SQLITE_ROW)
        return false;
    const sqlite3_int64 lo = Sql().sqlite3_column_type(merge.get(), 0) == SQLITE_NULL
                                 ? id
                                 : std::min<sqlite3_int64>(id, Sql().sqlite3_column_int64(merge.get(), 0));
    merge.reset();
    Stmt drop = Prepare(db, "DELETE FROM data_history_renumbered WHERE hi >= ?");
    Stmt add = Prepare(db, "INSERT INTO data_history_renumbered (lo, hi) VALUES (?, ?)");
    return drop && add && Sql().sqlite3_bind_int64(drop.get(), 1, id) == SQLITE_OK &&
           Sql().sqlite3_step(drop.get()) == SQLITE_DONE && Sql().sqlite3_bind_int64(add.get(), 1, lo) == SQLITE_OK &&
           Sql().sqlite3_bind_int64(add.get(), 2, hi) == SQLITE_OK && Sql().sqlite3_step(add.get()) == SQLITE_DONE;
}

bool HistoryStore::RowIdAt(int position, RowId &uid) const
{
    Stmt find = Prepare(m_connection, "SELECT id FROM data_history ORDER BY id LIMIT 1 OFFSET ?");
    if (position < 1 || !find || Sql().sqlite3_bind_int(find.get(), 1, position - 1) != SQLITE_OK ||
        Sql().sqlite3_step(find.get()) != SQLITE_ROW)
        return false;
    return RowIdOf(Sql().sqlite3_column_int64(find.get(), 0), uid);
}

bool HistoryStore::RowIdOf(long long id, RowId &uid) const
{
    return m_connection && RowLedger::RowIdOf(m_connection, id, uid);
}

bool HistoryStore::FindRow(const RowId &uid, long long &id) const
{
    return m_connection && RowLedger::FindRow(m_connection, uid, id);
}

bool HistoryStore::DeleteRow(const RowId &uid)
{
    long long id = 0;
    bool gone = !FindRow(uid, id);
    if (!gone && DeleteById(id))
        gone = !FindRow(uid, id);
    LoadHistory();
    return gone;
}

bool HistoryStore::ReadRenumbered(std::vector<std::pair<long long, long long>> &ranges)
{
    ranges.clear();
    Stmt s = Prepare(m_connection, "SELECT lo, hi FROM data_history_renumbered ORDER BY lo");
    if (!s)
        return false;
    int rc;
    while ((rc = Sql().sqlite3_step(s.get())) == SQLITE_ROW)
        ranges.emplace_back(Sql().sqlite3_column_int64(s.get(), 0), Sql().sqlite3_column_int64(s.get(), 1));
    return rc == SQLITE_DONE;
}

bool HistoryStore::ApplyRenumbering()
{
    std::vector<std::pair<long long, long long>> ranges;
    if (!ReadRenumbered(ranges))
        return false;
    if (ranges.empty())
        return true;
    Transaction t(m_connection);
    Stmt rows = Prepare(m_connection, "SELECT id FROM data_history ORDER BY id");
    Stmt update = Prepare(m_connection, "UPDATE data_history SET \"order\" = ? WHERE id = ?");
    if (!t.IsOpen() || !rows || !update)
        return false;
    int rc;
    for (int position = 1; (rc = Sql().sqlite3_step(rows.get())) == SQLITE_ROW; ++position) {
        const sqlite3_int64 id = Sql().sqlite3_column_int64(rows.get(), 0);
        if (!InRanges(ranges, id))
            continue;
        sqlite3_stmt *u = update.get();
        if (Sql().sqlite3_bind_int(u, 1, position) != SQLITE_OK || Sql().sqlite3_bind_int64(u, 2, id) != SQLITE_OK ||
            Sql().sqlite3_step(u) != SQLITE_DONE || Sql().sqlite3_reset(u) != SQLITE_OK)
            return false;
    }
    rows.reset();
    update.reset();
    return rc == SQLITE_DONE && Exec("DELETE FROM data_history_renumbered") && t.Commit();
}

bool HistoryStore::DeleteRecord(int position)
{
    if (position > m_total_count)
        return false;
    bool deleted = false;
    if (position >= 1 && m_connection) {
        Stmt find = Prepare(m_connection, "SELECT id FROM data_history ORDER BY id LIMIT 1 OFFSET ?");
        if (find && Sql().sqlite3_bind_int(find.get(), 1, position - 1) == SQLITE_OK &&
            Sql().sqlite3_step(find.get()) == SQLITE_ROW) {
            const long long id = Sql().sqlite3_column_int64(find.get(), 0);
            find.reset();
            deleted = DeleteById(id);
        }
    }
    LoadHistory();
    return deleted;
}

} // namespace tanvel
