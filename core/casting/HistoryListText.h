#pragma once

// The texts of the history list: its columns, read from a "title,width;title,width" text, and the
// eight cells of a saved prediction's row.

#include "casting/HistoryRecord.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tanvel {

struct ListColumn {
    std::string title;
    int width = 0; // pixels
};

// The history list's columns, in that text form. The last, the prediction's outcome, comes from
// the journal.
constexpr std::string_view kHistoryColumns =
    "序号,43;日期,104;主卦,58;动爻,62;互卦,58;变卦,58;起卦方式,148;配合方式,140;结果,70";

// Each title runs up to the next ","; its width (leading decimal digits, 0 without any) runs from
// there to the next ";" or the end. Stops when no further "," follows.
std::vector<ListColumn> ParseColumns(std::string_view text);

// Order, date, main hexagram, changing line, mutual and changed hexagram, method, combination:
// "  12", "  2011-10-4", " 同人", " 二爻动", " 姤", " 乾", the method and the combination as saved.
std::array<std::string, 8> HistoryRowTexts(const HistoryRecord &record);

} // namespace tanvel
