#pragma once

// A prediction's outcome as the journal's tables hold it, read and written by its hidden key with
// statements prepared once: an import, its undo and the union of two copies write many.

#include "SqlStatement.h"

#include <string>

namespace tanvel {

class OutcomeWriter {
public:
    enum Kind { kNone = 0, kChange = 1, kHalted = 2 };
    struct Held {
        int kind = kNone;
        double change = 0;
        bool by_hand = false;
        long long file = 0; // the key of the file's name in data_outcome_file; 0: none
    };

    // The journal's tables must exist.
    explicit OutcomeWriter(sqlite3 *db);
    bool IsReady() const;

    bool Exists(long long id, bool &exists);
    // A change in data_outcome counts before a halt: an earlier version may have written one over it.
    bool Read(long long id, Held &held);
    bool Write(long long id, const Held &held);
    // The key of a file's name, added when new.
    bool FileKey(const std::string &name, long long &key);

private:
    static bool Remove(sqlite3_stmt *s, long long id);

    sql::Stmt m_exists, m_value, m_halt, m_set, m_unset, m_halt_set, m_halt_unset, m_name, m_key;
};

} // namespace tanvel
