#pragma once

// Daily prices as brokers and data sites export them: CSV or tab-, semicolon- or space-separated
// text in UTF-8 or GBK (also text files named .xls), Excel workbooks (.xlsx, and binary .xls), with a
// header row naming a date column (日期, 时间, date …) and a close column (收盘, close …). Each day
// says what it moved, in percent, and where that comes from: the file's change column (涨跌幅,
// pctChg), else its previous-close column (前收盘, preclose), else the previous row's close, as long
// as nothing breaks the chain between the two: a trading day left out, or a day the exchanges may
// or may not have traded on, by their calendar. A stock's change from two closes is true only in
// adjusted prices (前复权, 后复权): in unadjusted ones every ex-dividend day gives a false move, so
// such a change waits for the file or the user to say the prices are adjusted. A day without a
// sound value says why. Outside bytes: anything goes in, nothing crashes, and a file that cannot be
// read gives an error and no days.

#include "calendar/ExchangeDays.h"

#include <string>
#include <string_view>
#include <vector>

namespace tanvel {

// What a file says of one day's move.
enum class PriceDayState {
    Change,    // has_change: the day's move in percent
    NoValue,   // nothing sound to compare with; reason says why (first row, a broken chain)
    Suspended, // trading halted: no outcome, its prediction shows 停牌
    ExRights,  // a change from closes beyond the daily limit: unadjusted prices on an ex-rights day
    FromCloses, // a stock's change from two closes in prices not known to be adjusted: computed holds
                // it until the user says they are (SetAdjusted); nothing is stored before
};

// What a file says, or the user, of its prices.
enum class PriceAdjustment {
    Unknown,    // says nothing
    Unadjusted, // 不复权 (title, file name, adjustflag 3)
    Adjusted,   // 前复权 or 后复权, an adjusted close column (Adj Close), or the user's word
};

// Where a day's change came from.
enum class ChangeSource { None, ChangeColumn, PreviousCloseColumn, PreviousRow };

// What a file is about, from its code column, its title lines or its file name.
struct PriceInstrument {
    std::string code;      // digits as the file gives them ("600519", "000001", "999999"); empty when it names none
    char exchange = 0;     // 'H' Shanghai, 'Z' Shenzhen, 'B' Beijing, as the file says or the digits imply
                           // (for a bare 000xxx, the reading taken; see certain); 0 without a code
    bool index = false;    // an index: its days fill the market's (大盘) predictions
    bool certain = false;  // the file says beyond doubt what it is; otherwise the user is asked
    std::string target;    // the predictions it fills: "" the market, else the six-digit stock code
    std::string name;      // as the file gives it (贵州茅台), else empty
};

struct PriceDay {
    int ymd = 0;            // yyyymmdd
    double close = 0;       // the close changes are computed from ("Adj Close" where a file gives it); 0 when none
    bool has_change = false; // state == Change
    double change = 0;       // percent
    PriceDayState state = PriceDayState::NoValue;
    ChangeSource source = ChangeSource::None;
    int instrument = 0;      // index into PriceFileResult::instruments
    int line = 0;            // where in the file: 1-based line, or row of a sheet
    std::string reason{};    // for a day without a value: the user's sentence why
    // The change computed from closes (source PreviousRow or PreviousCloseColumn), kept whether or
    // not it lies within the daily limit, so that the limit of another target, or the user's word
    // on adjusted prices, can judge it again.
    bool has_computed = false;
    double computed = 0;
};

enum class PriceFileError {
    None,
    CannotOpen,
    TooLarge,
    Binary,
    NoDateColumn,
    NoCloseColumn,
    Malformed,
    NoRows,
    DuplicateDate,
    Workbook, // an Excel file that cannot be read: damaged, protected by a password, or not a sheet
    NoReader, // an Excel file, but the library that reads its kind is missing from this system
};

struct PriceFileResult {
    PriceFileError error = PriceFileError::None;
    std::vector<PriceDay> days; // ascending by instrument, then date; empty on error
    // At least one when there are days: one with an empty code when the file names none.
    std::vector<PriceInstrument> instruments;
    PriceAdjustment adjustment = PriceAdjustment::Unknown;
    // What the file's indexes show of the days the exchanges' calendar is unsure of; kept with the
    // journal once imported.
    std::vector<CalendarEvidence> calendar_evidence;
    int skipped_rows = 0;       // rows without a date (notes, totals)
    int error_line = 0;         // where a refused file stopped: 1-based line, or row of a sheet
    std::string error_cell;     // and the cell that stopped it
    std::string error_column;   // the header of that cell's column, as the file names it
};

constexpr std::size_t kMaxPriceFileBytes = 10 * 1024 * 1024;

// The bytes of a file of any supported format; its name (without or with a folder) may say the code.
// The calendar judges which days are missing: the exchanges' table, and what earlier imports of
// indexes have shown.
PriceFileResult ReadPriceText(std::string_view bytes, std::string_view fileName = {},
                              const ExchangeDays &calendar = ExchangeDays::Table());
PriceFileResult ReadPriceFile(const std::string &path);
PriceFileResult ReadPriceFile(const std::string &path, const ExchangeDays &calendar);

// The user's sentence for an error.
std::string PriceFileErrorText(PriceFileError error);
// The same for a refused file, naming the line and the cell that stopped it where there is one.
std::string PriceFileErrorText(const PriceFileResult &result);
// Only where a refused file stopped ("问题在第 8 行“日期”一栏：“2026-07-06”。"), or empty.
std::string PriceFileErrorPlace(const PriceFileResult &result);

// The daily price limit in percent of the predictions' target ("" the market: an index, no limit,
// 0), by its code: 10 main boards, 20 for 300/301/688/689, 30 for the Beijing exchange.
double DailyLimitPercent(const std::string &target);

// Says which predictions an instrument of the file fills, for a file that names none or when the
// user picks another, and marks again which of its days are ex-rights days under that target's limit.
void ApplyTarget(PriceFileResult &result, int instrument, const std::string &target);

// The user's word on whether the prices are adjusted: the changes from closes that waited for it
// become values (adjusted), or stay unstored (not adjusted, or not known).
void SetAdjusted(PriceFileResult &result, bool adjusted);

// Whether any day waits for the word that the prices are adjusted.
bool AwaitsAdjusted(const PriceFileResult &result);

// A date cell: 2026-12-14, 2026/12/14, 2026/9/1, 2026.12.14, 20261214, 2026年9月1日 or an Excel
// serial day (46266, five digits), optionally followed by a time or the weekday ("2026-09-01,二",
// "2026-09-01 星期二"). 0 when it is none of these or no real day.
int ParsePriceDate(std::string_view cell);

} // namespace tanvel
