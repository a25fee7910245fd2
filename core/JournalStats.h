#pragma once

// How well the three ratings of the saved predictions matched what the market did on those days.
// Plain counts, a coin as the yardstick, and one sentence that claims no more than they show.

#include <array>
#include <string>
#include <vector>

namespace tanvel {

// One prediction with its outcome.
struct JournalEntry {
    int ymd = 0;                  // the target date, yyyymmdd
    std::array<int, 3> scores{};  // 涨势, 获利, 风险
    double change = 0;            // the day's change in percent
};

struct BandFigure {
    int lo = 0, hi = 0;    // the band's ratings, both ends included
    int count = 0;
    int rose = 0;          // days with a change above zero
    double rose_share = 0; // rose / count, 0 when empty
    double mean_change = 0;
    double mean_abs_change = 0;
};

struct JournalStats {
    int count = 0;            // predictions with an outcome
    int first_ymd = 0, last_ymd = 0;
    int calls = 0;            // 涨势 above 50 calls a rise, below 50 a fall; 50 makes no call
    int no_calls = 0;
    int hits = 0;             // a rise called on a day that rose, a fall on a day that fell
    int baseline_hits = 0;    // days among the calls that rose: "always a rise"
    double hit_share = 0;
    double baseline_share = 0;
    double p_value = 1;       // two-sided, hits against a fair coin over the calls
    // 涨势 bands 15–34, 35–49, 50–64, 65–85; 风险 bands 15–39 (low), 40–59, 60–85 (high).
    std::array<BandFigure, 4> trend{};
    std::array<BandFigure, 3> risk{};
};

inline constexpr int kMinCallsForVerdict = 20;
inline constexpr const char *kTooFewText = "样本太少，尚不能判断";

JournalStats ComputeJournalStats(const std::vector<JournalEntry> &entries);

// Exact two-sided binomial p-value of k successes in n trials at p = 0.5: the chance of an
// outcome at least as far from n/2. Computed in logarithms, so n in the hundred thousands is fine.
double BinomialTwoSidedP(int k, int n);

// One sentence in plain Chinese on what the figures support.
std::string JournalVerdict(const JournalStats &stats);

} // namespace tanvel
