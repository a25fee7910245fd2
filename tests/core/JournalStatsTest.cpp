#include "JournalStats.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tanvel;

namespace {

// Exact values from the sums of binomial coefficients: 2 × Σ C(n, i) for i ≤ min(k, n − k), over 2^n.
TEST(BinomialTwoSidedP, MatchesTheExactSums)
{
    const struct {
        int k, n;
        double p;
    } cases[] = {
        {0, 5, 2.0 / 32},             // 2 × 1/32
        {5, 5, 2.0 / 32},
        {1, 10, 22.0 / 1024},         // 2 × (1 + 10)/1024
        {5, 10, 1.0},                 // the middle itself
        {2, 5, 1.0},                  // 2 × 16/32, capped
        {14, 20, 0.11531829833984375},
        {15, 20, 0.04138946533203125},
        {25, 30, 0.00032491423189640045},
        {5200, 10000, 6.593515598672442e-05}, // far beyond what plain factorials would hold
        {0, 0, 1.0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(BinomialTwoSidedP(c.k, c.n), c.p, c.p * 1e-9) << c.k << " of " << c.n;
    EXPECT_EQ(BinomialTwoSidedP(0, 100000), 0.0) << "underflows to zero, never NaN";
    EXPECT_EQ(BinomialTwoSidedP(-1, 5), 1.0);
    EXPECT_EQ(BinomialTwoSidedP(6, 5), 1.0);
}

// Six predictions, worked by hand (涨势, 风险, change):
//   1. 75, 40, +1.0  calls a rise, rose   -> hit      涨势 65–85, 风险 40–59
//   2. 70, 20, -2.0  calls a rise, fell   -> miss     65–85, 15–39
//   3. 30, 60, -1.0  calls a fall, fell   -> hit      15–34, 60–85
//   4. 40, 45, +0.5  calls a fall, rose   -> miss     35–49, 40–59
//   5. 50, 80, +3.0  no call                          50–64, 60–85
//   6. 60, 30,  0.0  calls a rise, flat   -> miss     50–64, 15–39
// Calls 5, hits 2 (40%); "always a rise" is right on 1 and 4 of the called days (40%); p for 2 of
// 5 is 1. 涨势 bands: 15–34 one day, none rose, mean -1.0; 35–49 one, rose, +0.5; 50–64 two, one
// rose (5), mean (3 + 0)/2 = 1.5; 65–85 two, one rose, mean (1 - 2)/2 = -0.5. 风险 mean absolute
// changes: 15–39 (2 + 0)/2 = 1.0; 40–59 (1 + 0.5)/2 = 0.75; 60–85 (1 + 3)/2 = 2.0.
TEST(JournalStats, HandWorkedFixture)
{
    const std::vector<JournalEntry> entries = {
        {20111003, {75, 0, 40}, 1.0}, {20111004, {70, 0, 20}, -2.0}, {20110928, {30, 0, 60}, -1.0},
        {20111005, {40, 0, 45}, 0.5}, {20111006, {50, 0, 80}, 3.0},  {20111007, {60, 0, 30}, 0.0},
    };
    const JournalStats s = ComputeJournalStats(entries);
    EXPECT_EQ(s.count, 6);
    EXPECT_EQ(s.first_ymd, 20110928);
    EXPECT_EQ(s.last_ymd, 20111007);
    EXPECT_EQ(s.calls, 5);
    EXPECT_EQ(s.no_calls, 1);
    EXPECT_EQ(s.hits, 2);
    EXPECT_EQ(s.baseline_hits, 2);
    EXPECT_DOUBLE_EQ(s.hit_share, 0.4);
    EXPECT_DOUBLE_EQ(s.baseline_share, 0.4);
    EXPECT_DOUBLE_EQ(s.p_value, 1.0);

    const struct {
        int lo, hi, count, rose;
        double share, mean;
    } trend[] = {{15, 34, 1, 0, 0.0, -1.0}, {35, 49, 1, 1, 1.0, 0.5}, {50, 64, 2, 1, 0.5, 1.5}, {65, 85, 2, 1, 0.5, -0.5}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.trend[i].lo, trend[i].lo);
        EXPECT_EQ(s.trend[i].hi, trend[i].hi);
        EXPECT_EQ(s.trend[i].count, trend[i].count);
        EXPECT_EQ(s.trend[i].rose, trend[i].rose);
        EXPECT_DOUBLE_EQ(s.trend[i].rose_share, trend[i].share);
        EXPECT_DOUBLE_EQ(s.trend[i].mean_change, trend[i].mean);
    }
    const double risk[] = {1.0, 0.75, 2.0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.risk[i].count, 2);
        EXPECT_DOUBLE_EQ(s.risk[i].mean_abs_change, risk[i]) << i;
    }
    EXPECT_EQ(JournalVerdict(s), kTooFewText);
}

TEST(JournalStats, NothingRecordedGivesEmptyFigures)
{
    const JournalStats s = ComputeJournalStats({});
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.calls, 0);
    EXPECT_EQ(s.p_value, 1.0);
    EXPECT_EQ(s.trend[2].count, 0);
    EXPECT_EQ(s.trend[2].rose_share, 0.0);
    EXPECT_EQ(JournalVerdict(s), kTooFewText);
}

// Rise calls, the first `rising` of them on days that rose, the rest on days that fell.
std::vector<JournalEntry> RiseCalls(int calls, int rising)
{
    std::vector<JournalEntry> e;
    for (int i = 0; i < calls; ++i)
        e.push_back({20110101 + i, {70, 50, 50}, i < rising ? 1.0 : -1.0});
    return e;
}

// Fall calls, hits of them on days that fell, the rest on days that rose.
std::vector<JournalEntry> FallCalls(int calls, int hits)
{
    std::vector<JournalEntry> e;
    for (int i = 0; i < calls; ++i)
        e.push_back({20110101 + i, {30, 50, 50}, i < hits ? -1.0 : 1.0});
    return e;
}

TEST(JournalVerdict, SaysOnlyWhatThePValueShows)
{
    // 19 calls, all right: still too few.
    EXPECT_EQ(JournalVerdict(ComputeJournalStats(RiseCalls(19, 19))), kTooFewText);
    // 20 calls with 14 hits: p = 0.115, no skill claimed.
    const std::string even = JournalVerdict(ComputeJournalStats(FallCalls(20, 14)));
    EXPECT_NE(even.find("没有明显差别"), std::string::npos) << even;
    EXPECT_NE(even.find("p = 0.115"), std::string::npos) << even;
    EXPECT_EQ(even.find("胜过"), std::string::npos) << even;
    // 25 of 30 fall calls right while the market mostly fell: better than both yardsticks.
    const std::string better = JournalVerdict(ComputeJournalStats(FallCalls(30, 25)));
    EXPECT_NE(better.find("胜过掷硬币"), std::string::npos) << better;
    EXPECT_NE(better.find("也胜过“一直看涨”"), std::string::npos) << better;
    EXPECT_NE(better.find("不保证今后"), std::string::npos) << better;
    // 25 of 30 rise calls right in a market that rose on those 25 days: "always a rise" does as
    // well, so the sentence says so.
    const std::string rising = JournalVerdict(ComputeJournalStats(RiseCalls(30, 25)));
    EXPECT_NE(rising.find("不比“一直看涨”"), std::string::npos) << rising;
    // 5 of 30 right: worse than a coin.
    const std::string worse = JournalVerdict(ComputeJournalStats(FallCalls(30, 5)));
    EXPECT_NE(worse.find("不如掷硬币"), std::string::npos) << worse;
}

} // namespace
