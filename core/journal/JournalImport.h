#pragma once

// Which saved predictions a price file fills, and how: a preview of every prediction the file
// touches, before anything is written. A value the user typed is never replaced silently: it is set
// apart for the user to tick.

#include "journal/JournalRow.h"
#include "prices/PriceFile.h"

#include <array>
#include <string>
#include <vector>

namespace tanvel {

// The fate of one prediction in an import, as the preview shows it.
enum class ImportState {
    New,            // no outcome yet: the file's value is written
    Unchanged,      // already holds the file's value
    ReplacesImport, // replaces a value an earlier import wrote
    DiffersTyped,   // differs from a value the user typed: replaced only where the user ticks it
    NotInFile,      // the file lacks its date
    NoValue,        // the file has the date but no sound change (reason says why)
    Suspended,      // trading halted that day: 停牌 is written, not counted
    ExRights,       // unadjusted prices on an ex-rights day: nothing is written
    NotTradingDay,  // the prediction's date is no trading day
    AwaitsAdjusted, // a stock's change from two closes: written only once the user says the prices
                    // are adjusted (SetAdjusted, then a new preview)
};
inline constexpr int kImportStates = 10;

// A saved prediction as an import reads it: its key, date, target and what it holds now, without
// the texts of the reading (a JournalRow is several times the size, and an import reads them all).
struct ImportRow {
    long long id = 0;          // the history table's hidden key
    int ymd = 0;               // the target date
    std::string target;        // "" the market, else the stock code
    bool has_outcome = false;  // a change (not a halt)
    double change = 0;
    bool by_hand = false;
    bool suspended = false;
};

ImportRow ImportRowOf(const JournalRow &row);
std::vector<ImportRow> ImportRows(const std::vector<JournalRow> &rows);

struct ImportItem {
    long long id = 0;        // the prediction's hidden key
    int ymd = 0;
    std::string target;      // "" the market, else the stock code
    bool has_now = false;    // the outcome it holds now
    double now = 0;
    bool now_suspended = false;
    bool now_by_hand = false;
    bool has_file = false;   // the value the file gives
    double file_value = 0;
    bool file_suspended = false; // the file says trading was halted (state Suspended, or DiffersTyped)
    bool has_computed = false;   // AwaitsAdjusted: the change the closes give, shown but not written
    double computed = 0;
    ImportState state = ImportState::NotInFile;
    std::string reason;      // why the file gives no value, for the user
    int line = 0;            // the file's line for the day, 0 when none
    int instrument = -1;     // the file's instrument (index into PriceFileResult::instruments)
};

struct ImportPreview {
    std::vector<ImportItem> items;          // every prediction the file touches, by date then target
    std::array<int, kImportStates> counts{}; // items by state
};

// Every prediction of the targets the file's instruments fill (PriceInstrument::target) whose date
// lies within the first and last day the file gives for that instrument, with its fate. Dates
// outside that span are none of the file's business and are left out. A date the file lacks is
// NotTradingDay when it is a Saturday or Sunday, a day the calendar knows the exchanges closed, or
// a day it was unsure of that an index's file leaves out while no other instrument of the file
// trades (an index has a row for every trading day); otherwise NotInFile, since a stock's file
// also leaves out the days it was suspended, and any file may have lost a row.
ImportPreview PreviewImport(const std::vector<ImportRow> &rows, const PriceFileResult &file,
                            const ExchangeDays &calendar = ExchangeDays::Table());
ImportPreview PreviewImport(const std::vector<JournalRow> &rows, const PriceFileResult &file,
                            const ExchangeDays &calendar = ExchangeDays::Table());

// The targets that saved predictions name: "" (the market) first when any, then stock codes in
// the order first seen.
std::vector<std::string> PredictionTargets(const std::vector<ImportRow> &rows);
std::vector<std::string> PredictionTargets(const std::vector<JournalRow> &rows);

} // namespace tanvel
