#include "journal/JournalStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

using namespace tanvel;

namespace {

JournalEntry Entry(int ymd, int trend, int risk, double change, const std::string &target = {})
{
    JournalEntry e;
    e.ymd = ymd;
    e.scores = {trend, 50, risk};
    e.change = change;
    e.target = target;
    return e;
}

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
        Entry(20111003, 75, 40, 1.0), Entry(20111004, 70, 20, -2.0), Entry(20110928, 30, 60, -1.0),
        Entry(20111005, 40, 45, 0.5), Entry(20111006, 50, 80, 3.0),  Entry(20111007, 60, 30, 0.0),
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

// The binomial tail beyond each end of the interval, summed term by term: P(X >= k) at the lower
// end and P(X <= k) at the upper end are 2.5 % each, as the exact interval is defined.
long double Tail(int k, int n, long double p, bool upper)
{
    long double sum = 0;
    for (int i = upper ? k : 0; i <= (upper ? n : k); ++i)
        sum += std::exp(std::lgamma(n + 1.0L) - std::lgamma(i + 1.0L) - std::lgamma(n - i + 1.0L) + i * std::log(p) +
                        (n - i) * std::log1p(-p));
    return sum;
}

TEST(ClopperPearson, EachEndLeavesTwoAndAHalfPercentInItsTail)
{
    const std::pair<int, int> cases[] = {{1, 1}, {5, 10}, {1, 20}, {14, 20}, {19, 20}, {20, 34}, {30, 60}, {59, 60}};
    for (const auto &[k, n] : cases) {
        SCOPED_TRACE(std::to_string(k) + " of " + std::to_string(n));
        const Interval in = ClopperPearson(k, n);
        ASSERT_LT(in.lo, static_cast<double>(k) / n);
        EXPECT_NEAR(static_cast<double>(Tail(k, n, in.lo, true)), 0.025, 1e-9);
        if (k < n) {
            ASSERT_GT(in.hi, static_cast<double>(k) / n);
            EXPECT_NEAR(static_cast<double>(Tail(k, n, in.hi, false)), 0.025, 1e-9);
        }
    }
    // The edges in closed form: none of n gives [0, 1 - 0.025^(1/n)], all of n its mirror.
    EXPECT_EQ(ClopperPearson(0, 10).lo, 0.0);
    EXPECT_NEAR(ClopperPearson(0, 10).hi, 1 - std::pow(0.025, 0.1), 1e-12);
    EXPECT_NEAR(ClopperPearson(10, 10).lo, std::pow(0.025, 0.1), 1e-12);
    EXPECT_EQ(ClopperPearson(10, 10).hi, 1.0);
    // The textbook 5 of 10.
    EXPECT_NEAR(ClopperPearson(5, 10).lo, 0.1871, 1e-4);
    EXPECT_NEAR(ClopperPearson(5, 10).hi, 0.8129, 1e-4);
    // A hundred thousand calls: about ±1.96 standard errors.
    const Interval wide = ClopperPearson(50000, 100000);
    EXPECT_NEAR(wide.hi - wide.lo, 2 * 1.96 * std::sqrt(0.25 / 100000), 1e-4);
    for (const auto &[k, n] : {std::pair{0, 0}, std::pair{3, 2}, std::pair{-1, 5}}) {
        EXPECT_EQ(ClopperPearson(k, n).lo, 0.0) << k << " of " << n;
        EXPECT_EQ(ClopperPearson(k, n).hi, 1.0) << k << " of " << n;
    }
    EXPECT_EQ(IntervalText(ClopperPearson(5, 10)), "18.7–81.3%");
    EXPECT_EQ(IntervalText(ClopperPearson(5, 10), 0), "19–81%");
}

// One wrong day, an ex-rights day read as a move, drags its band's mean far off; the median stays.
TEST(JournalStats, MediansBesideTheMeans)
{
    std::vector<JournalEntry> entries;
    for (double change : {1.0, 0.5, -50.29, 0.8, 0.2}) // 涨势 15–34, 风险 15–39: an odd count
        entries.push_back(Entry(20110103, 30, 20, change));
    for (double change : {2.0, -1.0, 4.0, 0.5}) // 涨势 65–85, 风险 60–85: an even count
        entries.push_back(Entry(20110104, 70, 70, change));
    const JournalStats s = ComputeJournalStats(entries);
    EXPECT_NEAR(s.trend[0].mean_change, -9.558, 1e-9);
    EXPECT_DOUBLE_EQ(s.trend[0].median_change, 0.5);
    EXPECT_NEAR(s.risk[0].mean_abs_change, 10.558, 1e-9);
    EXPECT_DOUBLE_EQ(s.risk[0].median_abs_change, 0.8);
    EXPECT_DOUBLE_EQ(s.trend[3].median_change, 1.25);
    EXPECT_DOUBLE_EQ(s.risk[2].median_abs_change, 1.5);
    EXPECT_EQ(s.trend[1].median_change, 0.0) << "an empty band";
    // Each band's share that rose carries its interval, and so does the hit rate.
    EXPECT_EQ(s.trend[0].rose, 4);
    EXPECT_DOUBLE_EQ(s.trend[0].rose_interval.lo, ClopperPearson(4, 5).lo);
    EXPECT_DOUBLE_EQ(s.trend[3].rose_interval.hi, ClopperPearson(3, 4).hi);
    EXPECT_EQ(s.calls, 9);
    EXPECT_EQ(s.hits, 4); // the fall calls on the day that fell, the rise calls on the three that rose
    EXPECT_DOUBLE_EQ(s.hit_interval.lo, ClopperPearson(4, 9).lo);
    EXPECT_DOUBLE_EQ(s.hit_interval.hi, ClopperPearson(4, 9).hi);
}

// A halted day has no move: counted apart, and never as a missed call, in any figure.
TEST(JournalStats, SuspendedDaysAreCountedApartAndNowhereElse)
{
    std::vector<JournalEntry> entries = {Entry(20110103, 70, 45, 1.0, "600036"), Entry(20110104, 30, 45, -2.0, "600036"),
                                         Entry(20110105, 70, 45, 0.5, "600036")};
    const JournalStats plain = ComputeJournalStats(entries);
    for (int day : {20110106, 20110107}) {
        JournalEntry halted = Entry(day, 70, 45, 0.0, "600036");
        halted.suspended = true;
        entries.push_back(halted);
    }
    JournalEntry haltedOnly = Entry(20110106, 30, 20, 0.0, "600519");
    haltedOnly.suspended = true;
    entries.push_back(haltedOnly);

    const JournalStats s = ComputeJournalStats(entries);
    EXPECT_EQ(s.suspended, 3);
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.calls, plain.calls);
    EXPECT_EQ(s.hits, plain.hits);
    EXPECT_EQ(s.last_ymd, 20110105);
    EXPECT_DOUBLE_EQ(s.mean_abs_change, plain.mean_abs_change);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(s.trend[i].count, plain.trend[i].count) << i;
    EXPECT_EQ(s.risk[0].count, 0);
    const std::vector<TargetFigure> targets = ComputeTargetFigures(entries);
    ASSERT_EQ(targets.size(), 1u) << "a target with only halted days has nothing to show";
    EXPECT_EQ(targets[0].calls, 3);
    EXPECT_EQ(JournalBandNotes({haltedOnly}, {70, 70, 45}, ""), (std::array<std::string, 3>{}));
}

TEST(JournalStats, PerTargetFiguresAndTheFilter)
{
    const std::vector<JournalEntry> entries = {
        Entry(20110103, 70, 45, 1.0, "600036"),  Entry(20110103, 70, 45, 1.0),  // both hit
        Entry(20110104, 30, 45, 2.0),            Entry(20110105, 50, 45, 1.0),  // a miss, no call
        Entry(20110104, 30, 45, -2.0, "600036"), Entry(20110104, 60, 45, -1.0, "000001"),
    };
    const std::vector<TargetFigure> figures = ComputeTargetFigures(entries);
    ASSERT_EQ(figures.size(), 3u);
    const struct {
        const char *target;
        int count, calls, hits;
    } expected[] = {{"", 3, 2, 1}, {"000001", 1, 1, 0}, {"600036", 2, 2, 2}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].target);
        EXPECT_EQ(figures[i].target, expected[i].target);
        EXPECT_EQ(figures[i].count, expected[i].count);
        EXPECT_EQ(figures[i].calls, expected[i].calls);
        EXPECT_EQ(figures[i].hits, expected[i].hits);
        EXPECT_DOUBLE_EQ(figures[i].hit_interval.lo, ClopperPearson(expected[i].hits, expected[i].calls).lo);
    }
    EXPECT_DOUBLE_EQ(figures[0].hit_share, 0.5);
    EXPECT_EQ(ComputeJournalStats(entries, std::nullopt).count, 6);
    const JournalStats market = ComputeJournalStats(entries, std::string());
    EXPECT_EQ(market.count, 3);
    EXPECT_EQ(market.calls, 2);
    EXPECT_EQ(market.hits, 1);
    const JournalStats stock = ComputeJournalStats(entries, std::string("600036"));
    EXPECT_EQ(stock.count, 2);
    EXPECT_EQ(stock.hits, 2);
    EXPECT_EQ(stock.first_ymd, 20110103);
    EXPECT_EQ(ComputeJournalStats(entries, std::string("600519")).count, 0);
}

TEST(JournalBandNotes, WhatTheJournalSaysOfEachRatingsBand)
{
    EXPECT_EQ(JournalBandNotes({}, {70, 70, 45}, ""), (std::array<std::string, 3>{})) << "an empty journal says nothing";

    // 涨势 70, 获利 70, 风险 45: 20 days in those bands, 14 rose by 1 % and 6 fell by 0.5 %; five
    // more days in other bands (涨势 30, 获利 30, 风险 70) fell by 2 %.
    std::vector<JournalEntry> entries;
    for (int i = 0; i < 19; ++i) {
        JournalEntry e = Entry(20110103, 70, 45, i < 14 ? 1.0 : -0.5);
        e.scores[1] = 70;
        entries.push_back(e);
    }
    JournalEntry last = entries.back();
    for (int i = 0; i < 5; ++i) {
        JournalEntry e = Entry(20110104, 30, 70, -2.0);
        e.scores[1] = 30;
        entries.push_back(e);
    }
    const std::array<std::string, 3> few = JournalBandNotes(entries, {70, 70, 45}, "");
    EXPECT_EQ(few[0], "以往同档 19 次判断，样本太少");
    EXPECT_EQ(few[1], "以往同档 19 天，样本太少");
    EXPECT_EQ(few[2], "以往同档 19 天，样本太少");

    entries.push_back(last);
    const std::array<std::string, 3> notes = JournalBandNotes(entries, {70, 70, 45}, "");
    // 14 of 20: 70 %, exact interval 45.7–88.1 %; mean (14 × 1 − 6 × 0.5) / 20 = +0.55 %; sizes
    // (14 + 3) / 20 = 0.85 % in the band, (17 + 10) / 25 = 1.08 % over every day.
    EXPECT_EQ(notes[0], "以往同档 20 次看涨，应验 14 次，70%（46–88%），一直看涨 70%");
    EXPECT_EQ(notes[1], "以往同档 20 天，上涨 14 天，70%（46–88%），平均 +0.55%");
    EXPECT_EQ(notes[2], "以往同档 20 天，涨跌幅绝对值平均 0.85%（全部 1.08%）");
    // A rating of 66 shares the band of 70; a fall call counts the days of its own band.
    EXPECT_EQ(JournalBandNotes(entries, {66, 70, 45}, "")[0], notes[0]);
    EXPECT_EQ(JournalBandNotes(entries, {30, 30, 70}, "")[0], "以往同档 5 次判断，样本太少");
    EXPECT_EQ(JournalBandNotes(entries, {50, 70, 45}, "")[0], "涨势 50 不作涨跌判断");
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
        e.push_back(Entry(20110101 + i, 70, 50, i < rising ? 1.0 : -1.0));
    return e;
}

// Rise calls and fall calls: the first so many of each on days that rose, the rest on days that fell.
std::vector<JournalEntry> Calls(int rise, int riseRose, int fall, int fallRose)
{
    std::vector<JournalEntry> e = RiseCalls(rise, riseRose);
    for (int i = 0; i < fall; ++i)
        e.push_back(Entry(20120101 + i, 30, 50, i < fallRose ? 1.0 : -1.0));
    return e;
}

// Two-sided p-values of 2×2 tables, as R's fisher.test gives them and as exact sums of rational
// hypergeometric terms (Python's fractions) confirm: the tea-tasting and conviction tables of R's
// documentation, Agresti's 1/9/11/3, empty cells, and tables of a thousand and twenty thousand.
TEST(FisherExactTwoSidedP, MatchesExactSums)
{
    const struct {
        int a, b, c, d;
        double p;
    } cases[] = {
        {3, 1, 1, 3, 0.4857142857142857},      {2, 15, 10, 3, 0.0005367241191434358},
        {1, 9, 11, 3, 0.0027594561852200836},  {10, 0, 0, 10, 1.082508822446903e-05},
        {0, 5, 5, 0, 0.007936507936507936},    {7, 3, 2, 8, 0.06977851869492736},
        {60, 40, 45, 55, 0.04716548538301928}, {520, 480, 490, 510, 0.19462397040321727},
        {5300, 4700, 5000, 5000, 2.329634924112583e-05}, {25, 5, 0, 0, 1.0},
        {0, 0, 0, 0, 1.0},
    };
    for (const auto &c : cases) {
        const double p = FisherExactTwoSidedP(c.a, c.b, c.c, c.d);
        EXPECT_NEAR(p, c.p, 1e-9 * std::max(1.0, c.p * 1e3)) << c.a << " " << c.b << " " << c.c << " " << c.d;
        EXPECT_NEAR(p, FisherExactTwoSidedP(c.b, c.a, c.d, c.c), 1e-12) << "the columns swapped";
    }
}

// The calls against the days: a rating that always says "up" in a rising market beats a coin and
// carries no information; the lift is measured against always calling the more common direction.
TEST(JournalStats, CallsAgainstTheDaysDirections)
{
    const JournalStats up = ComputeJournalStats(RiseCalls(30, 25));
    EXPECT_LT(up.p_value, 0.001) << "a coin is beaten";
    EXPECT_EQ(up.information_p, 1.0) << "yet nothing is told";
    EXPECT_DOUBLE_EQ(up.majority_share, 25.0 / 30);
    EXPECT_DOUBLE_EQ(up.lift, 0.0);

    std::vector<JournalEntry> entries = Calls(40, 38, 20, 12);
    entries.push_back(Entry(20130101, 70, 50, 0.0)); // a flat day: a call, a miss, no direction
    const JournalStats s = ComputeJournalStats(entries);
    EXPECT_EQ(s.calls, 61);
    EXPECT_EQ(s.hits, 46);
    EXPECT_EQ((std::array<int, 4>{s.rise_rose, s.rise_fell, s.fall_rose, s.fall_fell}), (std::array<int, 4>{38, 2, 12, 8}));
    EXPECT_NEAR(s.information_p, 0.0013948022064207016, 1e-12);
    EXPECT_DOUBLE_EQ(s.majority_share, 50.0 / 61);
    EXPECT_DOUBLE_EQ(s.lift, 46.0 / 61 - 50.0 / 61);
}

TEST(JournalVerdict, SaysOnlyWhatTheInformationTestShows)
{
    EXPECT_EQ(JournalVerdict(ComputeJournalStats(RiseCalls(19, 19))), kTooFewText);
    const struct {
        const char *name;
        std::vector<JournalEntry> entries;
        std::vector<const char *> says;
    } cases[] = {
        {"always up in a rising market", RiseCalls(30, 25),
         {"猜对了 83.3%", "一直押更常见的方向是 83.3%", "看不出关联（Fisher 精确检验 p = 1.000）", "不能说明"}},
        {"no clear link", Calls(20, 12, 20, 8), {"看不出关联（Fisher 精确检验 p = 0.343）"}},
        {"calls that go with the days", Calls(20, 16, 20, 4),
         {"有关联（Fisher 精确检验 p < 0.001）", "猜对了 80.0%", "比一直押更常见方向的 50.0% 高 30.0 个百分点",
          "不保证今后"}},
        {"calls against the days", Calls(20, 4, 20, 16), {"明显相反（Fisher 精确检验 p < 0.001）", "只猜对了 20.0%", "不宜"}},
        {"a link that does no better than the more common direction", Calls(40, 38, 20, 12),
         {"有关联（Fisher 精确检验 p = 0.001）", "不比一直押更常见方向的 83.3% 高"}},
    };
    for (const auto &c : cases) {
        const std::string verdict = JournalVerdict(ComputeJournalStats(c.entries));
        for (const char *part : c.says)
            EXPECT_NE(verdict.find(part), std::string::npos) << c.name << ": " << verdict;
    }
}

// The lines under a reading count the predictions of its own target, never the reading itself.
TEST(JournalBandNotes, OnlyTheSameTargetAndNeverTheReadingItself)
{
    std::vector<JournalEntry> entries;
    for (int i = 0; i < 20; ++i) {
        JournalEntry market = Entry(20110103 + i, 70, 45, 1.0);
        market.id = i + 1;
        entries.push_back(market);
        JournalEntry stock = Entry(20110103 + i, 70, 45, -1.0, "600036");
        stock.id = 100 + i;
        entries.push_back(stock);
    }
    EXPECT_EQ(JournalBandNotes(entries, {70, 50, 45}, "")[0], "以往同档 20 次看涨，应验 20 次，100%（83–100%），一直看涨 100%");
    EXPECT_EQ(JournalBandNotes(entries, {70, 50, 45}, "600036")[0], "以往同档 20 次看涨，应验 0 次，0%（0–17%），一直看涨 0%");
    EXPECT_EQ(JournalBandNotes(entries, {70, 50, 45}, "", 5)[0], "以往同档 19 次判断，样本太少") << "a saved reading opened again";
    EXPECT_EQ(JournalBandNotes(entries, {70, 50, 45}, "000001"), (std::array<std::string, 3>{})) << "a stock never recorded";
}

} // namespace
