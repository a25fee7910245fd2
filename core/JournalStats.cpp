#include "JournalStats.h"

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

template <std::size_t N>
void Finish(std::array<BandFigure, N> &figures, const std::array<std::pair<int, int>, N> &bands)
{
    for (std::size_t i = 0; i < N; ++i) {
        BandFigure &f = figures[i];
        f.lo = bands[i].first;
        f.hi = bands[i].second;
        if (f.count > 0) {
            f.rose_share = static_cast<double>(f.rose) / f.count;
            f.mean_change /= f.count;
            f.mean_abs_change /= f.count;
        }
    }
}

std::string Percent(double share)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%%", share * 100.0);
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

JournalStats ComputeJournalStats(const std::vector<JournalEntry> &entries)
{
    JournalStats s;
    for (const JournalEntry &e : entries) {
        ++s.count;
        s.first_ymd = s.first_ymd == 0 ? e.ymd : std::min(s.first_ymd, e.ymd);
        s.last_ymd = std::max(s.last_ymd, e.ymd);
        const bool rose = e.change > 0;
        const bool fell = e.change < 0;
        const int trend = e.scores[0];
        if (trend == 50) {
            ++s.no_calls;
        } else {
            ++s.calls;
            // A flat day proves neither call right.
            if ((trend > 50 && rose) || (trend < 50 && fell))
                ++s.hits;
            if (rose)
                ++s.baseline_hits;
        }
        BandFigure &t = s.trend[BandOf(kTrendBands, trend)];
        ++t.count;
        t.rose += rose ? 1 : 0;
        t.mean_change += e.change;
        t.mean_abs_change += std::fabs(e.change);
        BandFigure &r = s.risk[BandOf(kRiskBands, e.scores[2])];
        ++r.count;
        r.rose += rose ? 1 : 0;
        r.mean_change += e.change;
        r.mean_abs_change += std::fabs(e.change);
    }
    Finish(s.trend, kTrendBands);
    Finish(s.risk, kRiskBands);
    if (s.calls > 0) {
        s.hit_share = static_cast<double>(s.hits) / s.calls;
        s.baseline_share = static_cast<double>(s.baseline_hits) / s.calls;
    }
    s.p_value = BinomialTwoSidedP(s.hits, s.calls);
    return s;
}

std::string JournalVerdict(const JournalStats &s)
{
    if (s.calls < kMinCallsForVerdict)
        return kTooFewText;
    const std::string hit = Percent(s.hit_share);
    const std::string base = Percent(s.baseline_share);
    const std::string p = PText(s.p_value);
    if (s.p_value >= 0.05)
        return "在 " + std::to_string(s.calls) + " 次方向判断中，涨势评分猜对了 " + hit +
               "，与掷硬币没有明显差别（" + p + "）：现有记录不能说明涨势评分能预示涨跌。";
    if (s.hit_share < 0.5)
        return "在 " + std::to_string(s.calls) + " 次方向判断中，涨势评分只猜对了 " + hit +
               "，明显不如掷硬币（" + p + "）：不宜照涨势评分操作。";
    if (s.hit_share <= s.baseline_share)
        return "涨势评分猜对了 " + hit + "，胜过掷硬币（" + p + "），但不比“一直看涨”的 " + base +
               " 更好：这多半只是这段时间行情偏涨。";
    return "涨势评分猜对了 " + hit + "，胜过掷硬币（" + p + "），也胜过“一直看涨”的 " + base +
           "；这只说明过去的记录，不保证今后也如此。";
}

} // namespace tanvel
