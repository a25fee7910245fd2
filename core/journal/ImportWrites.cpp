/*
 * Turns an import preview into the writes to make. ImportWriteOf decides each item from its state
 * and whether the user ticked it. ImportWrites keeps only the items that write something, in the
 * preview's order.
 */
#include "journal/ImportWrites.h"

namespace tanvel {

bool NeedsTick(const ImportItem &item)
{
    return item.state == ImportState::DiffersTyped;
}

std::optional<ImportWrite> ImportWriteOf(const ImportItem &item, bool ticked)
{
    // Only DiffersTyped needs a tick; left unticked, it writes nothing even when the file has a
    // value.
    if (NeedsTick(item) && !ticked)
        return std::nullopt;
    switch (item.state) {
    case ImportState::New:
    case ImportState::ReplacesImport:
    case ImportState::DiffersTyped:
        if (item.file_suspended) // a typed value on a day the file says was halted
            return ImportWrite{item.id, true, 0};
        if (item.has_file)
            return ImportWrite{item.id, false, item.file_value};
        // An item with neither a file value nor a file halt writes nothing.
        return std::nullopt;
    case ImportState::Suspended:
        // A file halt writes 停牌 unless the record already holds one.
        if (!item.now_suspended)
            return ImportWrite{item.id, true, 0};
        return std::nullopt;
    default: // nothing sound in the file, or nothing to change
        return std::nullopt;
    }
}

std::vector<ImportWrite> ImportWrites(const ImportPreview &preview, const std::set<long long> &ticked)
{
    std::vector<ImportWrite> writes;
    for (const ImportItem &item : preview.items)
        if (const std::optional<ImportWrite> w = ImportWriteOf(item, ticked.count(item.id) > 0))
            writes.push_back(*w);
    return writes;
}

} // namespace tanvel
