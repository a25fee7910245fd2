#pragma once

// The ledger beside data_history, in tables of its own so that data_history keeps its shape and an
// earlier version still reads and writes the file:
//   history_row        each prediction's identity (128 random bits made when it is saved), its save
//                      time and when its outcome was last set or cleared;
//   history_tombstone  the identities of deleted predictions, with the time;
//   history_clock      the time the triggers stamp with, set by the program before each change;
//   history_digest     a digest of the whole ledger, good while the change counter stands;
//   history_folder     the folder the database was last opened in, for a list of backups;
//   history_copies_seen what the file knew of other copies when it last took them in or was asked.
// Triggers fill history_row and history_tombstone and stamp the outcomes whichever program writes
// data_history or the outcome tables. A file without the ledger (from before identities) gives each
// row an identity derived from its stored content, so copies made before the ledger agree; two
// equal rows in one file stay two rows.

#include "calendar/ExchangeDays.h"
#include "casting/HistoryRecord.h"
#include "ledger/Ledger.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace tanvel {

// One copy of the history read from a database (or salvaged from a damaged one).
struct StoredCopy {
    Ledger ledger;
    std::vector<long long> keys; // of each row of ledger.rows: where the reader finds its columns
    std::string identity;        // the database's identity; empty when it has none
    std::string folder;          // the folder it was last opened in; empty when not known
    // What index files showed of the exchanges' days (data_trading_day); empty when none or unreadable.
    std::vector<CalendarEvidence> evidence;
    // The columns of the row with that key; false when they cannot be read.
    std::function<bool(long long key, HistoryRecord &record)> record;
    // Keeps a file opened for reading open for as long as its rows may be read.
    std::shared_ptr<sqlite3> connection;

    std::size_t Rows() const { return ledger.rows.size(); }
};

class RowLedger {
public:
    // Whether the database has the ledger's tables.
    static bool HasTables(sqlite3 *db);
    // Whether the database keeps a mark of a deleted prediction.
    static bool HasTombstones(sqlite3 *db);
    // Adds the ledger to a database that lacks it, inside the caller's transaction: the tables and
    // triggers, an identity derived from its content for every row already there, and now as the
    // time of the outcomes already there (the current file's outcomes hold over older copies').
    static bool AddTables(sqlite3 *db, Stamp now);
    // The triggers that stamp the outcomes, for journal tables made after the ledger.
    static bool AddOutcomeTriggers(sqlite3 *db);
    // For a rewrite of the outcome tables that sets no outcome (a new column filled in).
    static bool DropOutcomeTriggers(sqlite3 *db);
    // The time the next changes are stamped with. An outcome's time still never goes back: its
    // trigger takes a moment after the last one when the clock is behind.
    static bool SetClock(sqlite3 *db, Stamp now);

    // The identity of a row from before identities: its stored content and how many rows with
    // the same content come before it.
    static RowId DerivedId(const HistoryRecord &record, int occurrence);
    // A row's stored content as one text: equal for equal rows.
    static std::string ContentKey(const HistoryRecord &record);

    // Puts rows with their keys into a copy whose tombstones are read, in identity order: a row
    // under a tombstone goes, and of two with one identity the first stands.
    static void PutRows(std::vector<std::pair<LedgerRow, long long>> rows, StoredCopy &copy);

    // Opens a database file only to read it; null when it cannot be opened.
    static std::shared_ptr<sqlite3> OpenToRead(const std::string &path);

    // Reads the copy in an open database.
    static bool Read(sqlite3 *db, StoredCopy &copy);
    // Opens the file only to read it (nothing is written, not even a journal played back); nothing
    // when it is not a database of ours or cannot be read whole.
    static std::optional<StoredCopy> ReadFile(const std::string &path);

    // A digest of a ledger: the same for two copies exactly when they hold the same rows,
    // tombstones and outcomes.
    static std::string Digest(const Ledger &ledger);
    // The digest of a copy as a file keeps it: its ledger's, and the exchanges' days it learned, so
    // that a change of either is backed up and taken in.
    static std::string Digest(const StoredCopy &copy);
    // The digest the database keeps, when no change was counted since it was stored.
    static std::optional<std::string> CachedDigest(sqlite3 *db);
    static bool StoreDigest(sqlite3 *db, const std::string &digest);
    // The digest of a file, the one it keeps when it is good, else read from its ledger.
    static std::optional<std::string> FileDigest(const std::string &path);

    struct MergeCounts {
        int added = 0;   // rows taken in
        int removed = 0; // rows deleted in the other copy
        int updated = 0; // outcomes set later in the other copy
        int days = 0;    // the exchanges' days learned from the other copy
        bool Any() const { return added + removed + updated > 0; }
    };
    // Takes source into the open database target, whose copy as read is targetCopy, in one
    // transaction: afterwards target holds the union of the two. Rows taken in come after the
    // rows already there, in the order they were saved.
    static bool MergeInto(sqlite3 *target, const StoredCopy &targetCopy, const StoredCopy &source, MergeCounts &counts);

    // The hidden key of the row with that identity; false when there is none.
    static bool FindRow(sqlite3 *db, const RowId &uid, long long &id);
    static bool RowIdOf(sqlite3 *db, long long id, RowId &uid);

    // Gives the database another identity (an empty one taking in a copy takes the copy's).
    static bool SetIdentity(sqlite3 *db, const std::string &identity);
    // Notes the folder the database is opened in, when it changed.
    static bool NoteFolder(sqlite3 *db, const std::string &folder);

    // What the database knew of another copy (by its path) when it last took it in or asked.
    struct SeenCopy {
        long long size = 0;
        long long mtime = 0; // nanoseconds
        std::string digest;
        bool operator==(const SeenCopy &) const = default;
    };
    static std::optional<SeenCopy> Seen(sqlite3 *db, const std::string &path);
    static bool NoteSeen(sqlite3 *db, const std::string &path, const SeenCopy &seen);
};

} // namespace tanvel
