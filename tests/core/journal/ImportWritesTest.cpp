#include "journal/ImportWrites.h"

#include <gtest/gtest.h>

using namespace tanvel;

namespace {

// One item per fate, with what it holds now; the file gives +1.5 where it gives a value.
TEST(ImportWrites, TheFilesValuesAndATypedValueOnlyWhereTicked)
{
    const struct {
        ImportState state;
        bool has_now, now_by_hand, now_suspended, has_file, file_suspended;
        bool tick;      // offered a tick box
        bool written;   // without a tick
        bool suspended; // what is written
    } cases[] = {
        {ImportState::New, false, false, false, true, false, false, true, false},
        {ImportState::Unchanged, true, false, false, true, false, false, false, false},
        {ImportState::ReplacesImport, true, false, false, true, false, false, true, false},
        {ImportState::DiffersTyped, true, true, false, true, false, true, false, false},
        {ImportState::NotInFile, true, true, false, false, false, false, false, false},
        {ImportState::NoValue, false, false, false, false, false, false, false, false},
        {ImportState::Suspended, false, false, false, false, true, false, true, true},
        {ImportState::Suspended, true, false, false, false, true, false, true, true}, // over an imported value
        {ImportState::DiffersTyped, true, true, false, false, true, true, false, true}, // a halt over a typed value
        {ImportState::Unchanged, false, false, true, false, true, false, false, true},   // already 停牌
        {ImportState::ExRights, true, false, false, false, false, false, false, false},
        {ImportState::NotTradingDay, false, false, false, false, false, false, false, false},
    };
    ImportPreview preview;
    std::set<long long> ticked;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        ImportItem item;
        item.id = static_cast<long long>(i + 1);
        item.state = c.state;
        item.has_now = c.has_now;
        item.now = 9;
        item.now_by_hand = c.now_by_hand;
        item.now_suspended = c.now_suspended;
        item.has_file = c.has_file;
        item.file_suspended = c.file_suspended;
        item.file_value = 1.5;
        EXPECT_EQ(NeedsTick(item), c.tick) << i;
        if (c.tick)
            ticked.insert(item.id);
        preview.items.push_back(item);
    }
    // Untouched ticks: only what needs none.
    std::vector<long long> plain, all;
    for (const ImportWrite &w : ImportWrites(preview, {})) {
        plain.push_back(w.id);
        const auto &c = cases[static_cast<std::size_t>(w.id - 1)];
        EXPECT_EQ(w.suspended, c.suspended) << w.id;
        EXPECT_EQ(w.change, c.suspended ? 0.0 : 1.5) << w.id;
    }
    EXPECT_EQ(plain, (std::vector<long long>{1, 3, 7, 8}));
    for (const ImportWrite &w : ImportWrites(preview, ticked))
        all.push_back(w.id);
    EXPECT_EQ(all, (std::vector<long long>{1, 3, 4, 7, 8, 9}));
    // A tick on an item that needs none changes nothing.
    EXPECT_EQ(ImportWrites(preview, {2, 5, 10}).size(), 4u);
}

} // namespace
