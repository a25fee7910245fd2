#pragma once

// What can still be read from a damaged database: its rows read in key order and, past a page that
// cannot be read, looked up one by one until the next that can; with whatever identities,
// outcomes and tombstones still read. The file is only ever read.

#include "RowLedger.h"

#include <set>
#include <string>

namespace tanvel {

class Salvage {
public:
    struct Result {
        StoredCopy copy;              // its rows' columns held in memory; the file is not kept open
        std::set<long long> unnamed;  // keys of rows whose identity could not be read
    };

    // Every row that can still be read from the file at path; an empty copy when nothing can (no
    // file, not a database of ours, its first pages gone).
    static Result FromFile(const std::string &path);

    // Rows whose identity could not be read take that of a row of the backup with the same content
    // which the salvaged copy lacks, one for one: merged with the backup they are one row again,
    // not two. The others keep the identity derived from their content.
    static void NameLike(Result &salvaged, const StoredCopy &backup);
};

} // namespace tanvel
