#include "JournalImport.h"

#include <algorithm>
#include <cmath>

namespace tanvel {

namespace {

// Values shown and exported with two decimals: closer than that is the same value.
bool SameValue(double a, double b)
{
    return std::fabs(a - b) < 0.005;
}

} // namespace

ImportPlan PlanImport(const std::vector<JournalRow> &rows, const std::string &target,
                      const std::vector<PriceDay> &days)
{
    ImportPlan plan;
    for (const JournalRow &row : rows) {
        if (PredictionTarget(row.record) != target)
            continue;
        const int ymd = RecordYmd(row.record);
        const auto it = std::lower_bound(days.begin(), days.end(), ymd,
                                         [](const PriceDay &d, int v) { return d.ymd < v; });
        if (it == days.end() || it->ymd != ymd || !it->has_change) {
            ++plan.missing;
            continue;
        }
        if (row.has_outcome && SameValue(row.change, it->change))
            ++plan.unchanged;
        else if (row.has_outcome && row.by_hand)
            plan.typed.emplace_back(row.id, it->change);
        else
            plan.fills.emplace_back(row.id, it->change);
    }
    return plan;
}

std::vector<std::string> PredictionTargets(const std::vector<JournalRow> &rows)
{
    std::vector<std::string> targets;
    bool market = false;
    for (const JournalRow &row : rows) {
        const std::string t = PredictionTarget(row.record);
        if (t.empty())
            market = true;
        else if (std::find(targets.begin(), targets.end(), t) == targets.end())
            targets.push_back(t);
    }
    if (market)
        targets.insert(targets.begin(), std::string());
    return targets;
}

} // namespace tanvel
