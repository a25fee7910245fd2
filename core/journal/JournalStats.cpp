#include "journal/JournalStats.h"

#include "journal/JournalRow.h"

#include <boost/math/distributions/binomial.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tanvel {

namespace {

constexpr std::array<std::pair<int, int>, 4> kTrendBands = {{{15, 34}, {35, 49}, {50, 64}, {65, 85}}};
constexpr std::array<std::pair<int, int>, 3> kRiskBands = {{{15, 39}, {40, 59}, {60, 85}}};

// A rating outside the catalogue's range counts with the nearest band.
template <std::size_t N>
std::size_t BandOf(const std::array<std::pair<int, int>, N> &bands, int rating)
{
    for (std::size_t i = 0; i < N; ++i)
        if (rating <= bands[i].second)
            return i;
    return N - 1;
}

// Whether the 涨势 rating's call came true; 50 calls nothing, and a flat day proves neither call right.
bool Hit(int trend, double change)
{
    return (trend > 50 && change > 0) || (trend < 50 && change < 0);
}

// The middle value; the mean of the two middle ones for an even count. Reorders values.
double Median(std::vector<double> &values)
{
    if (values.empty())
        return 0;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    if (values.size() % 2 == 1)
        return *mid;
    return (*mid + *std::max_element(values.begin(), mid)) / 2;
}

// A band's changes as they are added, for its medians: one value each, the room for them taken
// at once (a growing vector holds its old and new block together, twice over a large journal).
using BandValues = std::vector<double>;

template <std::size_t N>
void Add(std::array<BandFigure, N> &figures, std::array<BandValues, N> &values, std::size_t band, double change)
{
    BandFigure &f = figures[band];
    ++f.count;
    f.rose += change > 0 ? 1 : 0;
    f.mean_change += change;
    f.mean_abs_change += std::fabs(change);
    values[band].push_back(change);
}

template <std::size_t N>
void Finish(std::array<BandFigure, N> &figures, std::array<BandValues, N> &values,
            const std::array<std::pair<int, int>, N> &bands)
{
    for (std::size_t i = 0; i < N; ++i) {
        BandFigure &f = figures[i];
        f.lo = bands[i].first;
        f.hi = bands[i].second;
        f.rose_interval = ClopperPearson(f.rose, f.count);
        if (f.count > 0) {
            f.rose_share = static_cast<double>(f.rose) / f.count;
            f.mean_change /= f.count;
            f.mean_abs_change /= f.count;
            f.median_change = Median(values[i]);
            for (double &change : values[i])
                change = std::fabs(change);
            f.median_abs_change = Median(values[i]);
        }
    }
}

std::string Percent(double share)
{
    return PercentText(share, 1);
}

std::string Size(double change)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%%", change);
    return buf;
}

std::string PText(double p)
{
    char buf[32];
    if (p < 0.001)
        std::snprintf(buf, sizeof buf, "p < 0.001");
    else
        std::snprintf(buf, sizeof buf, "p = %.3f", p);
    return buf;
}

} // namespace

double BinomialTwoSidedP(int k, int n)
{
    if (n <= 0 || k < 0 || k > n)
        return 1.0;
    // By symmetry the outcomes at least as far from n/2 as k are the two tails beyond
    // min(k, n - k); their sum is twice one tail, capped at 1 (k = n/2 gives exactly 1).
    const int m = std::min(k, n - k);
    if (2 * m == n)
        return 1.0;
    const double logHalfN = n * std::log(0.5);
    const double logNFact = std::lgamma(n + 1.0);
    // log-sum-exp over i = 0..m of log C(n, i) + n log 0.5; the largest term is the last.
    const auto term = [&](int i) { return logNFact - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0) + logHalfN; };
    const double top = term(m);
    double sum = 0;
    for (int i = m; i >= 0; --i) {
        const double t = term(i) - top;
        if (t < -745) // the rest underflow to nothing
            break;
        sum += std::exp(t);
    }
    const double p = 2.0 * std::exp(top + std::log(sum));
    return std::min(1.0, p);
}

double FisherExactTwoSidedP(int a, int b, int c, int d)
{
    if (a < 0 || b < 0 || c < 0 || d < 0)
        return 1.0;
    // With the margins fixed, the table is settled by its first cell x, hypergeometric over
    // [lo, hi]: P(x) = C(row, x) C(n - row, col - x) / C(n, col).
    const int row = a + b, col = a + c, n = a + b + c + d;
    const int lo = std::max(0, row + col - n), hi = std::min(row, col);
    if (lo == hi)
        return 1.0;
    const auto logC = [](int m, int k) { return std::lgamma(m + 1.0) - std::lgamma(k + 1.0) - std::lgamma(m - k + 1.0); };
    const auto logP = [&](int x) { return logC(row, x) + logC(n - row, col - x); };
    // Summed relative to the most likely table, and normalised by the sum over all tables rather
    // than by C(n, col), so that rounding in the logarithms largely cancels.
    int mode = static_cast<int>((static_cast<double>(row) + 1) * (col + 1) / (n + 2));
    mode = std::clamp(mode, lo, hi);
    const double top = logP(mode);
    const double observed = logP(a) - top;
    // R's relative tolerance: tables as likely as the observed one, to rounding, count with it.
    const double limit = observed + std::log1p(1e-7);
    double all = 0, tail = 0;
    for (int x = lo; x <= hi; ++x) {
        const double l = logP(x) - top;
        if (l < -745) { // this term and those beyond it in this direction vanish
            if (x < mode)
                continue;
            break;
        }
        const double p = std::exp(l);
        all += p;
        if (l <= limit)
            tail += p;
    }
    return std::min(1.0, tail / all);
}

Interval ClopperPearson(int k, int n)
{
    using boost::math::binomial_distribution;
    Interval in;
    if (n <= 0 || k < 0 || k > n)
        return in;
    const double tail = (1 - kIntervalLevel) / 2;
    in.lo = k == 0 ? 0.0 : binomial_distribution<>::find_lower_bound_on_p(n, k, tail);
    in.hi = k == n ? 1.0 : binomial_distribution<>::find_upper_bound_on_p(n, k, tail);
    return in;
}

std::string PercentText(double share, int decimals)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f%%", decimals, share * 100.0);
    return buf;
}

std::string IntervalText(const Interval &interval, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f–%.*f%%", decimals, interval.lo * 100.0, decimals, interval.hi * 100.0);
    return buf;
}

JournalStats ComputeJournalStats(const std::vector<JournalEntry> &entries, const std::optional<std::string> &target)
{
    JournalStats s;
    const auto counted = [&](const JournalEntry &e) { return (!target || e.target == *target) && !e.suspended; };
    std::array<BandValues, 4> trendValues;
    std::array<BandValues, 3> riskValues;
    {
        std::array<std::size_t, 4> trendCounts{};
        std::array<std::size_t, 3> riskCounts{};
        for (const JournalEntry &e : entries) {
            if (counted(e)) {
                ++trendCounts[BandOf(kTrendBands, e.scores[0])];
                ++riskCounts[BandOf(kRiskBands, e.scores[2])];
            }
        }
        for (std::size_t i = 0; i < trendValues.size(); ++i)
            trendValues[i].reserve(trendCounts[i]);
        for (std::size_t i = 0; i < riskValues.size(); ++i)
            riskValues[i].reserve(riskCounts[i]);
    }
    for (const JournalEntry &e : entries) {
        if (target && e.target != *target)
            continue;
        if (e.suspended) {
            ++s.suspended;
            continue;
        }
        ++s.count;
        s.first_ymd = s.first_ymd == 0 ? e.ymd : std::min(s.first_ymd, e.ymd);
        s.last_ymd = std::max(s.last_ymd, e.ymd);
        const int trend = e.scores[0];
        if (trend == 50) {
            ++s.no_calls;
        } else {
            ++s.calls;
            s.hits += Hit(trend, e.change) ? 1 : 0;
            s.baseline_hits += e.change > 0 ? 1 : 0;
            s.fell += e.change < 0 ? 1 : 0;
            if (e.change != 0)
                ++(trend > 50 ? (e.change > 0 ? s.rise_rose : s.rise_fell) : (e.change > 0 ? s.fall_rose : s.fall_fell));
        }
        s.mean_abs_change += std::fabs(e.change);
        Add(s.trend, trendValues, BandOf(kTrendBands, trend), e.change);
        Add(s.risk, riskValues, BandOf(kRiskBands, e.scores[2]), e.change);
    }
    Finish(s.trend, trendValues, kTrendBands);
    Finish(s.risk, riskValues, kRiskBands);
    if (s.count > 0)
        s.mean_abs_change /= s.count;
    if (s.calls > 0) {
        s.hit_share = static_cast<double>(s.hits) / s.calls;
        s.baseline_share = static_cast<double>(s.baseline_hits) / s.calls;
        s.majority_share = static_cast<double>(std::max(s.baseline_hits, s.fell)) / s.calls;
        s.lift = s.hit_share - s.majority_share;
    }
    s.hit_interval = ClopperPearson(s.hits, s.calls);
    s.p_value = BinomialTwoSidedP(s.hits, s.calls);
    s.information_p = FisherExactTwoSidedP(s.rise_rose, s.rise_fell, s.fall_rose, s.fall_fell);
    return s;
}

std::vector<TargetFigure> ComputeTargetFigures(const std::vector<JournalEntry> &entries)
{
    // A journal names few targets, and rows of one target often come together: a short list with
    // the last one found at hand.
    std::vector<TargetFigure> figures;
    std::size_t last = 0;
    for (const JournalEntry &e : entries) {
        if (e.suspended)
            continue;
        if (last >= figures.size() || figures[last].target != e.target) {
            last = 0;
            while (last < figures.size() && figures[last].target != e.target)
                ++last;
            if (last == figures.size()) {
                figures.emplace_back();
                figures.back().target = e.target;
            }
        }
        TargetFigure &f = figures[last];
        ++f.count;
        const int trend = e.scores[0];
        if (trend == 50)
            continue;
        ++f.calls;
        f.hits += Hit(trend, e.change) ? 1 : 0;
    }
    for (TargetFigure &f : figures) {
        if (f.calls > 0)
            f.hit_share = static_cast<double>(f.hits) / f.calls;
        f.hit_interval = ClopperPearson(f.hits, f.calls);
    }
    // "" sorts first: the market.
    std::sort(figures.begin(), figures.end(),
              [](const TargetFigure &a, const TargetFigure &b) { return a.target < b.target; });
    return figures;
}

std::string JournalVerdict(const JournalStats &s)
{
    if (s.calls < kMinCallsForVerdict)
        return kTooFewText;
    const std::string hit = Percent(s.hit_share);
    const std::string majority = Percent(s.majority_share);
    const std::string p = PText(s.information_p);
    const std::string calls = "在 " + std::to_string(s.calls) + " 次方向判断中，";
    if (s.information_p >= 0.05)
        return calls + "涨势评分猜对了 " + hit + "，一直押更常见的方向是 " + majority +
               "；评分与当天涨跌看不出关联（Fisher 精确检验 " + p + "）：现有记录不能说明涨势评分含有涨跌的信息。";
    // Which way the calls go with the days: the odds of a rise after a rise call against after a
    // fall call.
    const bool along = static_cast<double>(s.rise_rose) * s.fall_fell > static_cast<double>(s.rise_fell) * s.fall_rose;
    if (!along)
        return calls + "涨势评分与当天涨跌明显相反（Fisher 精确检验 " + p + "），只猜对了 " + hit +
               "：不宜照涨势评分操作。";
    if (s.lift <= 0)
        return calls + "涨势评分与当天涨跌有关联（Fisher 精确检验 " + p + "），但猜对的 " + hit +
               " 不比一直押更常见方向的 " + majority + " 高：照它操作并不比这更好。";
    char points[32];
    std::snprintf(points, sizeof points, "%.1f", s.lift * 100);
    return calls + "涨势评分与当天涨跌有关联（Fisher 精确检验 " + p + "），猜对了 " + hit + "，比一直押更常见方向的 " +
           majority + " 高 " + points + " 个百分点；这只说明过去的记录，不保证今后也如此。";
}

std::array<std::string, 3> JournalBandNotes(const std::vector<JournalEntry> &entries, const std::array<int, 3> &scores,
                                            const std::string &target, long long self)
{
    std::array<std::string, 3> notes;
    const std::size_t trendBand = BandOf(kTrendBands, scores[0]);
    const std::size_t profitBand = BandOf(kTrendBands, scores[1]);
    const std::size_t riskBand = BandOf(kRiskBands, scores[2]);
    int counted = 0, calls = 0, hits = 0, rose = 0;
    int profitDays = 0, profitRose = 0, riskDays = 0;
    double profitSum = 0, riskSum = 0, allSizes = 0;
    for (const JournalEntry &e : entries) {
        if (e.suspended || e.target != target || (self != 0 && e.id == self))
            continue;
        ++counted;
        allSizes += std::fabs(e.change);
        const int trend = e.scores[0];
        if (trend != 50 && BandOf(kTrendBands, trend) == trendBand) {
            ++calls;
            hits += Hit(trend, e.change) ? 1 : 0;
            rose += e.change > 0 ? 1 : 0;
        }
        if (BandOf(kTrendBands, e.scores[1]) == profitBand) {
            ++profitDays;
            profitRose += e.change > 0 ? 1 : 0;
            profitSum += e.change;
        }
        if (BandOf(kRiskBands, e.scores[2]) == riskBand) {
            ++riskDays;
            riskSum += std::fabs(e.change);
        }
    }
    if (counted == 0)
        return notes;
    const auto share = [](int k, int n) { return PercentText(static_cast<double>(k) / n, 0); };
    const auto interval = [](int k, int n) { return "（" + IntervalText(ClopperPearson(k, n), 0) + "）"; };
    const std::string n = "以往同档 ";

    if (scores[0] == 50)
        notes[0] = "涨势 50 不作涨跌判断";
    else if (calls < kMinCallsForVerdict)
        notes[0] = n + std::to_string(calls) + " 次判断，样本太少";
    else
        notes[0] = n + std::to_string(calls) + (scores[0] > 50 ? " 次看涨" : " 次看跌") + "，应验 " + std::to_string(hits) +
                   " 次，" + share(hits, calls) + interval(hits, calls) + "，一直看涨 " + share(rose, calls);

    if (profitDays < kMinCallsForVerdict)
        notes[1] = n + std::to_string(profitDays) + " 天，样本太少";
    else
        notes[1] = n + std::to_string(profitDays) + " 天，上涨 " + std::to_string(profitRose) + " 天，" +
                   share(profitRose, profitDays) + interval(profitRose, profitDays) + "，平均 " +
                   ChangeText(profitSum / profitDays);

    if (riskDays < kMinCallsForVerdict)
        notes[2] = n + std::to_string(riskDays) + " 天，样本太少";
    else
        notes[2] = n + std::to_string(riskDays) + " 天，涨跌幅绝对值平均 " + Size(riskSum / riskDays) + "（全部 " +
                   Size(allSizes / counted) + "）";
    return notes;
}

} // namespace tanvel
