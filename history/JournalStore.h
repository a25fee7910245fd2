#pragma once

// The outcomes of saved predictions: the table data_outcome beside data_history in the same
// database, one row per prediction that has one, keyed by the prediction's hidden key. The table
// and its triggers are made when the first outcome is written; a trigger on data_history deletes
// a prediction's outcome with it, whichever code deletes the row. data_history itself is never
// altered, so a database with outcomes still opens in a program without the journal.

#include "JournalImport.h"
#include "JournalRow.h"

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
    // Only the predictions with an outcome, as the statistics need them: without their texts.
    bool ReadEntries(std::vector<JournalEntry> &entries);
    // The prediction at the 1-based table position.
    bool ReadAt(int position, JournalRow &row);

    // A value typed by the user, or its removal; one transaction each.
    bool SetOutcome(long long id, double change);
    bool ClearOutcome(long long id);
    // The plan's fills, and its typed values too when overwriteTyped; one transaction. Returns the
    // number of outcomes written, or -1 when nothing was written because of an error.
    int ApplyImport(const ImportPlan &plan, bool overwriteTyped);

    static constexpr const char *kTable = "data_outcome";

private:
    sqlite3 *Connection() const;
    bool HasTable();
    bool EnsureTables();
    bool Read(const std::string &where, int firstPosition, std::vector<JournalRow> &rows);

    HistoryStore &m_history;
};

} // namespace tanvel
