#pragma once

// How well the three ratings of the saved predictions matched what the market did on those days.
// Plain counts, exact 95 % intervals, and two yardsticks: a coin, and the days themselves (do the
// 涨势 calls go with the days' directions at all, or would always calling the more common
// direction have done as well?). Sentences claim no more than the figures show.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tanvel {

// One prediction with its outcome.
struct JournalEntry {
    int ymd = 0;                  // the target date, yyyymmdd
    std::array<int, 3> scores{};  // 涨势, 获利, 风险
    double change = 0;            // the day's change in percent
    std::string target;           // "" the market, else the stock code
    bool suspended = false;       // trading halted that day: no change, never counted
    long long id = 0;             // the prediction's hidden key
};

// A proportion's exact (Clopper–Pearson) interval.
struct Interval {
    double lo = 0, hi = 1;
};

struct BandFigure {
    int lo = 0, hi = 0;    // the band's ratings, both ends included
    int count = 0;
    int rose = 0;          // days with a change above zero
    double rose_share = 0; // rose / count, 0 when empty
    Interval rose_interval;
    double mean_change = 0;
    double median_change = 0;
    double mean_abs_change = 0;
    double median_abs_change = 0;
};

struct JournalStats {
    int count = 0;            // predictions with an outcome, suspended days not among them
    int suspended = 0;        // predictions whose day was a trading halt
    int first_ymd = 0, last_ymd = 0;
    int calls = 0;            // 涨势 above 50 calls a rise, below 50 a fall; 50 makes no call
    int no_calls = 0;
    int hits = 0;             // a rise called on a day that rose, a fall on a day that fell
    int baseline_hits = 0;    // days among the calls that rose: "always a rise"
    double hit_share = 0;
    Interval hit_interval;
    double baseline_share = 0;
    double mean_abs_change = 0; // over every counted day
    double p_value = 1;       // two-sided, hits against a fair coin over the calls
    // The calls against the days' directions, over the calls on days that moved (a flat day has no
    // direction): rise calls on days that rose and fell, fall calls on days that rose and fell.
    int rise_rose = 0, rise_fell = 0, fall_rose = 0, fall_fell = 0;
    double information_p = 1; // two-sided Fisher's exact test of that table: do the calls carry information?
    int fell = 0;             // days among the calls that fell
    double majority_share = 0; // "always the more common direction": max(rose, fell) over the calls
    double lift = 0;          // hit_share - majority_share
    // 涨势 bands 15–34, 35–49, 50–64, 65–85; 风险 bands 15–39 (low), 40–59, 60–85 (high).
    std::array<BandFigure, 4> trend{};
    std::array<BandFigure, 3> risk{};
};

// The direction calls of one target's predictions.
struct TargetFigure {
    std::string target; // "" the market
    int count = 0;      // counted outcomes
    int calls = 0;
    int hits = 0;
    double hit_share = 0;
    Interval hit_interval;
};

inline constexpr int kMinCallsForVerdict = 20;
inline constexpr const char *kTooFewText = "样本太少，尚不能判断";
inline constexpr double kIntervalLevel = 0.95;

// The figures of every entry, or of one target's ("" the market).
JournalStats ComputeJournalStats(const std::vector<JournalEntry> &entries,
                                 const std::optional<std::string> &target = std::nullopt);

// Per target: the market first, then the stock codes in ascending order; suspended days left out.
std::vector<TargetFigure> ComputeTargetFigures(const std::vector<JournalEntry> &entries);

// The exact 95 % interval of a proportion of k in n; [0, 1] when n is 0.
Interval ClopperPearson(int k, int n);

// Exact two-sided binomial p-value of k successes in n trials at p = 0.5: the chance of an
// outcome at least as far from n/2. Computed in logarithms, so n in the hundred thousands is fine.
double BinomialTwoSidedP(int k, int n);

// Two-sided p-value of Fisher's exact test of the 2×2 table [[a, b], [c, d]]: the chance, with
// its margins fixed, of a table no more likely than this one (as R's fisher.test reckons it).
// Computed in logarithms, so tables of a hundred thousand are fine.
double FisherExactTwoSidedP(int a, int b, int c, int d);

// One sentence in plain Chinese on what the figures support, judged by the information test.
std::string JournalVerdict(const JournalStats &stats);

// What the journal says of past predictions of the same target ("" the market) in the same bands
// as a reading's three ratings (涨势, 获利, 风险), one short line each; the reading itself (its key
// self, 0 for one not saved) is never among them. All empty when none has an outcome. 涨势: the
// calls of its band, how many came true, the rate with its interval beside "always a rise". 获利:
// the days of its band that rose, with the interval, and their mean change (a holder's gain).
// 风险: the mean size of the move, up or down, beside that of every day. Under 20 it says
// "样本太少".
std::array<std::string, 3> JournalBandNotes(const std::vector<JournalEntry> &entries, const std::array<int, 3> &scores,
                                            const std::string &target, long long self = 0);

// A share in percent with that many decimals, "56.4%"; an interval, "42.1–70.0%".
std::string PercentText(double share, int decimals = 1);
std::string IntervalText(const Interval &interval, int decimals = 1);

} // namespace tanvel
