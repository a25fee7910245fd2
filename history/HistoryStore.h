#pragma once

// The saved predictions: the table data_history of the encrypted database "tanvel.mdb", and the
// newest 500 rows held in memory for the history page and the setup dialog.
//
// Rows keep their insertion order through a hidden autoincrement key; position k is the k-th row in
// that order. Every change runs in one transaction, so a failure leaves the table as it was. A
// second table keeps the row count up to date through triggers, so loading the newest rows does not
// read the older ones; a third notes the key ranges whose orders a delete renumbered, so a delete
// does not rewrite every later row at once: the orders are applied when the database is closed. A
// fourth, history_changes, counts every change to the rows, raised by triggers in the change's own
// transaction: a digest kept in the file stays good while the count stands. A fifth,
// history_identity, holds a random name given to the file when it was made, which its copies
// share. Beside them the ledger (RowLedger.h): each row's identity, the tombstones of deleted rows
// and when each outcome was set, by which copies of the history are merged.

#include "casting/HistoryRecord.h"
#include "ledger/Ledger.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tanvel {

class HistoryStore {
public:
    using Alert = std::function<void(const std::string &)>;

    static constexpr int kMaxLoaded = 500;
    static constexpr const char *kKey = "rovt_pelgam";
    static constexpr const char *kSaveFailed = "保存失败!";
    static constexpr const char *kLoadFailed = "读取数据库history表失败!";

    // Messages for the user go through alert.
    explicit HistoryStore(Alert alert);
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    // How long a file that another program has locked is waited for, at every read and write.
    static constexpr int kBusyWaitMs = 3000;

    // Opens (creating when new) the database file with the program's key, and adds to a file made
    // elsewhere or by an earlier version what the store needs (the hidden key, the counters, the
    // identity). False when the file is not a database with that key or cannot be opened; the
    // caller reports it.
    bool Open(const std::string &path);
    // Opens the file only to read it: nothing is ever written into it (a damaged file the user
    // chose to keep, shown but not changed).
    bool OpenReadOnly(const std::string &path);
    // With writeOrders, the orders a delete left to the close are written first; a damaged file is
    // closed without.
    void Close(bool writeOrders = true);
    bool IsOpen() const { return m_connection != nullptr; }
    // Whether a change can be written: the file and its folder (where the journal goes) take writes.
    bool IsWritable() const;
    // The change counter of the open file; -1 when there is none or it cannot be read, which is
    // never a count: a file whose counter cannot be read is not in step with any backup.
    long long Changes() const;
    // The identity of the open file; empty when it has none.
    std::string Identity() const;
    // The open connection, for the journal's own table beside data_history.
    sqlite3 *connection() const { return m_connection; }
    // The number of rows, from the counter the triggers keep (counted where a file has none);
    // SQLite's result.
    static int ReadCount(sqlite3 *db, int &count);
    // Reads obj_date … m_change_yao of a row selected in the table's column order, obj_date being
    // column `first`; the order is left to the caller.
    static void ReadRecordColumns(sqlite3_stmt *s, int first, HistoryRecord &r);

    // What a start-up, a backup and a restore weigh about a file.
    struct FileState {
        enum class Kind {
            Missing,    // no file
            Usable,     // opens with the program's key; its tables read (and, when checked, whole)
            Damaged,    // proven: SQLite says it is malformed or no database, or the check fails
            Busy,       // another program held a lock for longer than kBusyWaitMs
            Unreadable, // anything else (no permission, an I/O error): not proven damaged
        };
        Kind kind = Kind::Missing;
        bool counted = false; // has the change counter
        long long changes = 0;
        long long rows = 0;
        std::string identity; // empty for a file made before identities (or one that cannot take one)
        bool usable() const { return kind == Kind::Usable; }
    };
    // Reads the state of a file without creating it or adding anything. With recover, a
    // transaction that a crash left unfinished is rolled back first, as any open for writing would
    // do; a backup is read without it. With check, SQLite's own check of the whole file runs too.
    static FileState Inspect(const std::string &path, bool recover, bool check = false);
    // Whether the file opens with the program's key and holds the history table.
    static bool IsUsableFile(const std::string &path);
    // A database that never held a row: nothing in it can be lost.
    static bool IsUntouched(const FileState &database);
    // Whether two files are copies of one database: both carry the same identity.
    static bool SameDatabase(const FileState &a, const FileState &b);

    // What an earlier version noted of the other copy of the user's database (beside the program
    // or in the data home) when it last told the user about it; nothing when there is no note.
    std::optional<FileState> NotedCopy(const std::string &copyPath) const;

    // The time the store stamps its changes with (a save's time, a delete's, an outcome's):
    // milliseconds since 1970 in local time, from the system clock until set.
    using Clock = std::function<Stamp()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    Stamp Now() const;
    // Sets the file's clock for the changes of the transaction open now.
    bool StampNow();

    // Appends the record as a new row, then reloads. Shows "保存失败!" and returns false when the
    // row was not written. The new row's identity is LastSaved().
    bool SaveCurrentRecord(const HistoryRecord &current);
    // Appends the record as the row with that identity (a save carried into another database),
    // then reloads; false, silently, when it was not written.
    bool SaveRecordAs(const HistoryRecord &record, const RowId &uid);
    const RowId &LastSaved() const { return m_last_saved; }
    // Reads the row count and the newest rows into slots 1..m_loaded_count, oldest first. Shows
    // "读取数据库history表失败!" on failure; what was read so far stays.
    void LoadHistory();
    // Deletes the row at the 1-based position and renumbers the orders of the rows after it, then
    // reloads. A position beyond m_total_count does nothing at all. Failures are silent; returns
    // whether the row was deleted.
    bool DeleteRecord(int position);
    // Deletes the row with that identity (wherever it stands now), then reloads; true when no row
    // has it afterwards.
    bool DeleteRow(const RowId &uid);

    // The identity of the row with that hidden key, and the other way round; false when none.
    bool RowIdOf(long long id, RowId &uid) const;
    bool FindRow(const RowId &uid, long long &id) const;
    // The identity of the row at a 1-based position.
    bool RowIdAt(int position, RowId &uid) const;

    // After the row with key id was deleted, the rows after it take their positions as orders:
    // noted, and applied when the database is closed (or opened after a crash). In the caller's
    // transaction.
    static bool NoteRenumbered(sqlite3 *db, long long id);

    // Slots 1..m_loaded_count (at most 500); slot 0 unused. Grown as rows are read: a fixed array of
    // 501 records would cost 140 KB before the first row.
    std::vector<HistoryRecord> m_records = std::vector<HistoryRecord>(1);
    int m_total_count = 0;
    int m_loaded_count = 0;

private:
    // Opens the file with the program's key: the number of its tables, or -1 when it is no database
    // of ours or cannot be opened (the store is closed then).
    int Connect(const std::string &path, int flags);
    bool Exec(const char *sql);
    bool AddMissingTables();
    // Each returns SQLite's result: SQLITE_OK, or the error that stopped it.
    static int ReadChanges(sqlite3 *db, long long &changes);
    static int ReadIdentity(sqlite3 *db, std::string &identity);
    static int Check(sqlite3 *db);
    static int ReadNote(sqlite3 *db, const std::string &copyPath, FileState &state);
    bool InsertRecord(const HistoryRecord &record, const RowId *uid);
    bool DeleteById(long long id);
    bool ReadRenumbered(std::vector<std::pair<long long, long long>> &ranges);
    bool ApplyRenumbering();
    static bool InRanges(const std::vector<std::pair<long long, long long>> &ranges, long long id);

    Alert m_alert;
    Clock m_clock;
    sqlite3 *m_connection = nullptr;
    RowId m_last_saved;
};

} // namespace tanvel
