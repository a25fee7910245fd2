#pragma once

// A table of cells as a price file holds it, before anything is made of it: from a text file
// (CSV or tab-, semicolon- or space-separated, UTF-8 or GBK) or from the first sheet of a workbook.
// The readers only split; what the columns mean is worked out from the header row later.

#include <string>
#include <string_view>
#include <vector>

namespace tanvel {

struct PriceSheetRow {
    int line = 0;                   // 1-based line of the text, or row number of the sheet
    std::vector<std::string> cells; // UTF-8
    bool ended = true;              // the line had its line end (a text's last line may not)
};

struct PriceSheet {
    std::vector<PriceSheetRow> rows; // in file order; blank lines left out
    bool text = false;               // read from text, whose rows may be cut short, not a workbook
};

enum class PriceSheetStatus {
    Ok,
    Binary,   // not text, nor a workbook
    Damaged,  // a workbook that cannot be read (damaged, encrypted, not a spreadsheet)
    TooLarge, // a workbook whose sheet holds far more cells than a price table
    NoReader, // the library that reads this kind of workbook cannot be loaded
};

// Cells a workbook's sheet may hold: ten years of daily prices are some 30,000.
inline constexpr std::size_t kMaxSheetCells = 2 * 1024 * 1024;

// Text: a byte-order mark and a DOS end-of-file mark are dropped; GBK when the bytes are not UTF-8.
// The separator is the header row's (the first line, among the first few, naming a date and a close
// column), and every line is split with it. Binary bytes give Binary and no rows.
PriceSheetStatus ReadTextSheet(std::string_view bytes, PriceSheet &sheet);

// Lines that are searched for the header row: title lines some exports put above it.
inline constexpr std::size_t kHeaderSearchRows = 30;

} // namespace tanvel
