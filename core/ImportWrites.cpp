#include "ImportWrites.h"

namespace tanvel {

bool NeedsTick(const ImportItem &item)
{
    switch (item.state) {
    case ImportState::DiffersTyped:
        return item.has_file;
    case ImportState::Suspended: // a halt over a typed value replaces it as much as a change would
        return item.has_now && item.now_by_hand && !item.now_suspended;
    default:
        return false;
    }
}

std::vector<ImportWrite> ImportWrites(const ImportPreview &preview, const std::set<long long> &ticked)
{
    std::vector<ImportWrite> writes;
    for (const ImportItem &item : preview.items) {
        if (NeedsTick(item) && ticked.count(item.id) == 0)
            continue;
        switch (item.state) {
        case ImportState::New:
        case ImportState::ReplacesImport:
        case ImportState::DiffersTyped:
            if (item.has_file)
                writes.push_back({item.id, false, item.file_value});
            break;
        case ImportState::Suspended:
            if (!item.now_suspended)
                writes.push_back({item.id, true, 0});
            break;
        default: // nothing sound in the file, or nothing to change
            break;
        }
    }
    return writes;
}

} // namespace tanvel
