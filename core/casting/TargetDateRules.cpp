/*
 * Gathers what the target-date rules need: the day difference from today, the chosen year, and the
 * number of saved records on that day. The inline checks of TargetDateCheck make the judgements
 * from these.
 */
#include "casting/TargetDateRules.h"

namespace tanvel {

TargetDateCheck CheckTargetDate(const COleDateTime &now, const COleDateTime &chosen,
                                std::span<const HistoryRecord> saved)
{
    TargetDateCheck check;
    check.m_days_ahead = chosen.DayNumber() - now.DayNumber();
    check.m_year = chosen.GetYear();
    const std::int64_t day = chosen.DayNumber();
    for (const HistoryRecord &r : saved) {
        // Records with an invalid date are skipped before their day number is compared.
        if (r.obj_date.IsValid() && r.obj_date.DayNumber() == day)
            ++check.m_saved_same_day;
    }
    return check;
}

} // namespace tanvel
