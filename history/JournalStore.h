#pragma once

// The outcomes of saved predictions, in tables beside data_history in the same database, keyed by
// the prediction's hidden key:
//   data_outcome         a day's change: typed (by_hand) or imported, with the file it came from;
//   data_outcome_halted  days on which trading was halted (停牌): no change, never counted;
//   data_outcome_file    the names of the files outcomes came from;
//   data_import_undo     what the last import changed, as it was before and as the import left it;
//   data_trading_day     what imported index files showed of the days the exchanges' calendar is
//                        unsure of: open (a row) or closed (none). An undo leaves it: it is a fact
//                        of the market, not an outcome.
// The tables and their triggers are made, or brought up from an earlier version's data_outcome, in
// one transaction when the first outcome is written. Triggers on data_history delete a
// prediction's outcome with it, whichever code deletes the row; every outcome change raises the
// store's change counter, and the ledger's triggers (RowLedger.h) stamp it with the time it was
// set. data_history itself is never altered, and an earlier version reads and
// writes data_outcome as before (it sees no halted day), so a database with outcomes still opens
// there.

#include "journal/ImportWrites.h"
#include "journal/JournalImport.h"
#include "journal/JournalRow.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace tanvel {

class HistoryStore;

class JournalStore {
public:
    explicit JournalStore(HistoryStore &history) : m_history(history) {}

    // Every saved prediction, oldest first, with its outcome if any; order is the table position.
    bool ReadAll(std::vector<JournalRow> &rows);
    // Every saved prediction as an import reads it, oldest first: without the texts.
    bool ReadImportRows(std::vector<ImportRow> &rows);
    // The predictions from the 1-based table position first on, at most count of them.
    bool ReadRange(int first, int count, std::vector<JournalRow> &rows);
    // Only the predictions with an outcome or a halted day, as the statistics need them: without
    // their texts, in the order of the table.
    bool ReadEntries(std::vector<JournalEntry> &entries);
    // The same, read once and kept while the database stays as it was (its identity and change
    // counter say so): the statistics page and the score window show them again and again without
    // reading the file. Null when they cannot be read.
    using Entries = std::shared_ptr<const std::vector<JournalEntry>>;
    Entries SharedEntries();
    // The prediction at the 1-based table position.
    bool ReadAt(int position, JournalRow &row);
    // The prediction with that hidden key; false when there is none.
    bool ReadById(long long id, JournalRow &row);

    // A value typed by the user (it replaces a halted day), or the removal of either; one
    // transaction each.
    bool SetOutcome(long long id, double change);
    bool ClearOutcome(long long id);

    // An import's writes, source being the file's name, in one transaction that also keeps what
    // they replaced for an undo, instead of the import before. Returns the number written, or -1
    // when nothing was written because of an error. Writes for predictions deleted meanwhile are
    // left out; no writes at all leave the earlier import's undo in place.
    int ApplyImport(const std::vector<ImportWrite> &writes, const std::string &source);

    struct LastImport {
        std::string source; // the file's name
        int count = 0;      // predictions it changed; 0 when there is nothing to undo
    };
    bool ReadLastImport(LastImport &last);
    // Whether there is an import to undo, without counting it: a large import's log is long.
    bool HasLastImport(bool &has);

    struct Undone {
        int restored = 0; // predictions given back what they held before the import
        int kept = 0;     // changed since the import (typed, cleared, imported again): left alone
    };
    // Undoes the last import in one transaction: each prediction it changed gets back what it held
    // before, unless it has been changed since. Nothing is left to undo afterwards.
    bool UndoLastImport(Undone &undone);

    // What index files showed of the exchanges' days, oldest word first; empty before any.
    bool ReadCalendarEvidence(std::vector<CalendarEvidence> &evidence);
    static bool ReadCalendarEvidenceOf(sqlite3 *db, std::vector<CalendarEvidence> &evidence);
    // Keeps more of it, a later word on a day replacing the earlier, in one transaction.
    bool AddCalendarEvidence(const std::vector<CalendarEvidence> &evidence);
    // Writes the days (the table made when missing) inside the caller's transaction.
    static bool WriteCalendarEvidence(sqlite3 *db, const std::vector<CalendarEvidence> &evidence);

    static constexpr const char *kTable = "data_outcome";

    // Makes the journal's tables in a database that has the store's counter, in one transaction of
    // their own; true when they are there afterwards.
    static bool EnsureTablesIn(sqlite3 *db);

    // Which of the journal's tables the file has.
    struct Schema {
        bool outcome = false; // data_outcome
        bool file = false;    // … with its file column
        bool files = false;   // data_outcome_file
        bool halted = false;  // data_outcome_halted
        bool undo = false;    // data_import_undo
        bool facts = false;   // data_outcome with the prediction's facts (kFactsSchema)
        bool Whole() const { return outcome && file && files && halted && undo; }
    };
    static Schema ReadSchemaOf(sqlite3 *db);

private:
    Schema ReadSchema();
    sqlite3 *Connection() const;
    bool EnsureTables();
    bool Read(const std::string &where, int firstPosition, std::vector<JournalRow> &rows);
    // What each prediction holds, for a read of data_history as h: five columns (change, typed, its
    // file, halted, the halt's file), then FROM with the joins the file's tables allow.
    static std::string HeldColumns(const Schema &schema);

    HistoryStore &m_history;
    Entries m_entries;
    std::string m_entries_identity;
    long long m_entries_changes = -1;
};

} // namespace tanvel
