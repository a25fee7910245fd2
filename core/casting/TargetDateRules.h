#pragma once

// The rules a new prediction's target date must meet, in the order the setup dialog applies them:
// not before today; a warning from six days ahead on; a warning for each saved prediction of that
// day; nothing after the last year the calendar covers.

#include "calendar/COleDateTime.h"
#include "casting/HistoryRecord.h"

#include <cstdint>
#include <span>

namespace tanvel {

struct TargetDateCheck {
    static constexpr std::int64_t kMaxDaysAhead = 5;
    static constexpr int kLastYear = 2100; // the last year LunarDate converts

    std::int64_t m_days_ahead = 0; // the chosen day minus today, in whole days
    int m_saved_same_day = 0;      // saved predictions whose target is the chosen day
    int m_year = 0;                // the chosen day's year

    bool IsPast() const { return m_days_ahead < 0; }
    bool IsFarAhead() const { return m_days_ahead > kMaxDaysAhead; }
    bool IsBeyondVersion() const { return m_year > kLastYear; }
};

// now and chosen count by their calendar days, whatever their time of day. A saved record whose date
// is not valid never matches.
TargetDateCheck CheckTargetDate(const COleDateTime &now, const COleDateTime &chosen,
                                std::span<const HistoryRecord> saved);

} // namespace tanvel
