#include "journal/ImportWrites.h"

namespace tanvel {

bool NeedsTick(const ImportItem &item)
{
    return item.state == ImportState::DiffersTyped;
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
            if (item.file_suspended) // a typed value on a day the file says was halted
                writes.push_back({item.id, true, 0});
            else if (item.has_file)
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
