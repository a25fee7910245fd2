#pragma once

// A saved prediction with its recorded outcome, as the journal reads, exports and imports it.

#include "HistoryRecord.h"
#include "JournalStats.h"

#include <array>
#include <string>
#include <vector>

namespace tanvel {

struct JournalRow {
    long long id = 0;          // the history table's hidden key
    HistoryRecord record;      // the eleven saved columns
    bool has_outcome = false;
    double change = 0;         // the day's change in percent
    bool by_hand = false;      // typed by the user rather than imported
    bool suspended = false;    // trading was halted that day: no change, not counted
    std::string source;        // where an imported value came from (the file's name); empty when typed
};

// The three ratings of a saved prediction, as the result page showed them: the catalogue's for
// its main hexagram and changing line.
std::array<int, 3> RecordRatings(const HistoryRecord &record);

// What the prediction was about: the stock code combined into the cast, or empty for the market.
std::string PredictionTarget(const HistoryRecord &record);

int RecordYmd(const HistoryRecord &record);

// The rows with an outcome, with their ratings.
std::vector<JournalEntry> JournalEntries(const std::vector<JournalRow> &rows);

// Every row as CSV: UTF-8 with a byte-order mark, so spreadsheet programs read the Chinese; a
// header line, then one line per prediction; CRLF line ends.
std::string JournalCsv(const std::vector<JournalRow> &rows);

// An outcome typed by the user: "+1.25", "-0.8", "1.25%". False for anything else, or a value
// outside -100 … +1000.
bool ParseOutcomeText(const std::string &text, double &change);

inline constexpr double kMinOutcome = -100.0;
inline constexpr double kMaxOutcome = 1000.0;

} // namespace tanvel
