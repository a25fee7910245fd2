#pragma once

// What an import writes once the user has seen its preview and said OK: the file's values for
// predictions without one or with an earlier import's, 停牌 for halted days, and a value the user
// typed only where the user ticked it.

#include "journal/JournalImport.h"

#include <optional>
#include <set>
#include <vector>

namespace tanvel {

struct ImportWrite {
    long long id = 0;       // the prediction's hidden key
    bool suspended = false; // 停牌, no change
    double change = 0;      // percent, when not suspended
};

// Whether the item would replace a value the user typed, and so is written only when ticked.
bool NeedsTick(const ImportItem &item);

// What one item writes, if anything; ticked: the user ticked it.
std::optional<ImportWrite> ImportWriteOf(const ImportItem &item, bool ticked);

// The writes of a preview; ticked holds the keys of the items the user ticked.
std::vector<ImportWrite> ImportWrites(const ImportPreview &preview, const std::set<long long> &ticked);

} // namespace tanvel
