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
// transaction: of two copies of one database, the one with the higher count is the newer.

#include "HistoryRecord.h"

#include <array>
#include <functional>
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

    // Opens (creating when new) the database file with the program's key, and adds to a file made
    // elsewhere or by an earlier version what the store needs (the hidden key, the counters). False
    // when the file is not a database with that key or cannot be opened; the caller reports it.
    bool Open(const std::string &path);
    void Close();
    bool IsOpen() const { return m_connection != nullptr; }
    // Whether a change can be written: the file and its folder (where the journal goes) take writes.
    bool IsWritable() const;
    // The change counter of the open file; -1 when there is none.
    long long Changes() const;
    // The open connection, for the journal's own table beside data_history.
    sqlite3 *connection() const { return m_connection; }
    // Reads obj_date … m_change_yao of a row selected in the table's column order, obj_date being
    // column `first`; the order is left to the caller.
    static void ReadRecordColumns(sqlite3_stmt *s, int first, HistoryRecord &r);

    // What a start-up weighs before it restores a backup.
    struct FileState {
        bool usable = false;  // opens with the program's key and holds the history table
        bool counted = false; // has the change counter
        long long changes = 0;
        long long rows = 0;
    };
    // Reads the state of a file without creating or changing it. With recover, a transaction that a
    // crash left unfinished is rolled back first, as any open for writing would do; a backup is
    // read without it.
    static FileState Inspect(const std::string &path, bool recover);
    // Whether the file opens with the program's key and holds the history table: a backup that
    // does not is never restored over the working database.
    static bool IsUsableFile(const std::string &path);
    // Whether the backup is to replace the database: when the database is missing or unusable, or
    // the backup has seen more changes, or when the database never held a row and the backup has
    // rows. A file without the counter gives way only in that last case.
    static bool BackupIsNewer(const FileState &database, const FileState &backup);
    // A database that never held a row: nothing in it can be lost.
    static bool IsUntouched(const FileState &database);

    // Appends the record as a new row, then reloads. Shows "保存失败!" and returns false when the
    // row was not written.
    bool SaveCurrentRecord(const HistoryRecord &current);
    // Reads the row count and the newest rows into slots 1..m_loaded_count, oldest first. Shows
    // "读取数据库history表失败!" on failure; what was read so far stays.
    void LoadHistory();
    // Whether the last load read what it had to: a file that fails it may be damaged, and is
    // never copied over its backup.
    bool LoadedWhole() const { return m_loaded_whole; }
    // Deletes the row at the 1-based position and renumbers the orders of the rows after it, then
    // reloads. A position beyond m_total_count does nothing at all. Failures are silent; returns
    // whether the row was deleted.
    bool DeleteRecord(int position);

    std::array<HistoryRecord, kMaxLoaded + 1> m_records{}; // slots 1..500; slot 0 unused
    int m_total_count = 0;
    int m_loaded_count = 0;

private:
    bool Exec(const char *sql);
    bool AddMissingTables();
    static bool ReadCount(sqlite3 *db, int &count);
    static bool ReadChanges(sqlite3 *db, long long &changes);
    bool DeleteAndRenumber(int position);
    bool ReadRenumbered(std::vector<std::pair<long long, long long>> &ranges);
    bool ApplyRenumbering();
    static bool InRanges(const std::vector<std::pair<long long, long long>> &ranges, long long id);

    Alert m_alert;
    sqlite3 *m_connection = nullptr;
    bool m_loaded_whole = false;
};

} // namespace tanvel
