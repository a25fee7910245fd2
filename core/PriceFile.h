#pragma once

// Daily prices as brokers and data sites export them: CSV or tab-separated text, UTF-8 or GBK, a
// header row naming a date column (日期, 交易日期, 时间, date …) and a close column (收盘, 收盘价,
// close …). Each day's change in percent comes from its close and the previous trading day's
// close in the file; the earliest day has none. Outside bytes: anything goes in, nothing crashes,
// and a file that cannot be read whole gives an error and no days.

#include <string>
#include <string_view>
#include <vector>

namespace tanvel {

struct PriceDay {
    int ymd = 0;            // yyyymmdd
    double close = 0;
    bool has_change = false; // false for the earliest day of the file
    double change = 0;       // percent against the previous trading day's close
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
};

struct PriceFileResult {
    PriceFileError error = PriceFileError::None;
    std::vector<PriceDay> days; // ascending by date; empty on error
    int skipped_rows = 0;       // rows without a date (notes, totals) or with no close (suspended days)
};

constexpr std::size_t kMaxPriceFileBytes = 10 * 1024 * 1024;

PriceFileResult ReadPriceText(std::string_view bytes);
PriceFileResult ReadPriceFile(const std::string &path);

// The user's sentence for an error.
std::string PriceFileErrorText(PriceFileError error);

// A date cell: 2026-12-14, 2026/12/14, 2026.12.14 or 20261214, optionally followed by a time.
// 0 when it is none of these or no real day.
int ParsePriceDate(std::string_view cell);

} // namespace tanvel
