#pragma once

// A saved prediction with its recorded outcome, as the journal reads, exports and imports it.

#include "casting/HistoryRecord.h"
#include "journal/JournalStats.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tanvel {

struct JournalRow {
    long long id = 0;          // the history table's hidden key
    HistoryRecord record;      // the eleven saved columns
    bool has_outcome = false;
    double change = 0;         // the day's change in percent
    bool by_hand = false;      // typed by the user rather than imported
    bool suspended = false;    // trading was halted that day: no change, not counted (has_outcome false)
    std::string source;        // where an imported value came from (the file's name); empty when typed
};

// The three ratings of a saved prediction, as the result page showed them: the catalogue's for
// its main hexagram and changing line.
std::array<int, 3> RecordRatings(const HistoryRecord &record);

// The combination text's start before a stock code: PredictionTarget is what follows it.
inline constexpr std::string_view kStockPrefix = "股票代码：";

// What the prediction was about: the stock code combined into the cast, or empty for the market;
// from the record or from its combination text (peihe_way).
std::string PredictionTarget(const HistoryRecord &record);
std::string PredictionTarget(std::string_view combination);

int RecordYmd(const HistoryRecord &record);

// The rows with an outcome or a trading halt, with their ratings and targets.
std::vector<JournalEntry> JournalEntries(const std::vector<JournalRow> &rows);

inline constexpr const char *kSuspendedText = "停牌";

// A change as lists show it: "+1.25%", "-0.80%", "0.00%".
std::string ChangeText(double change);
// A prediction's outcome in a list: its change, 停牌, or nothing.
std::string OutcomeText(const JournalRow &row);
// Where it came from: "手工填写", the price file's name ("行情文件" for an import that kept no
// name), or nothing without an outcome.
std::string OutcomeSourceText(const JournalRow &row);

// Every row as CSV: UTF-8 with a byte-order mark, so spreadsheet programs read the Chinese; a
// header line, then one line per prediction with its stock code and where its outcome came from;
// CRLF line ends.
std::string JournalCsv(const std::vector<JournalRow> &rows);

// An outcome typed by the user: "+1.25", "-0.8", "1.25%", also as a Chinese input method types it
// ("－３．１％"). False for anything else, or a value outside -100 … +1000.
bool ParseOutcomeText(const std::string &text, double &change);

inline constexpr double kMinOutcome = -100.0;
inline constexpr double kMaxOutcome = 1000.0;

} // namespace tanvel
