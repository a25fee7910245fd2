/*
 * Tests CheckTargetDate, which compares a chosen prediction time with a "now" and with saved
 * history records. The parameterised cases check the whole-day distance and the past, far-ahead
 * and beyond-version flags, using times of day that would change the count if they were not
 * dropped. One test ties TargetDateCheck::kLastYear to the lunar calendar's last year. The
 * saved-record tests check that only records on the same calendar day as the chosen time are
 * counted, and that invalid dates are never counted.
 */
#include "casting/TargetDateRules.h"

#include "calendar/LunarDate.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tanvel;

namespace {

// Builds a HistoryRecord with only obj_date set; every other field keeps its default.
HistoryRecord Saved(const COleDateTime &date)
{
    HistoryRecord r;
    r.obj_date = date;
    return r;
}

// One expected outcome: the whole-day distance from kNow and the three flags that CheckTargetDate
// should raise.
struct DateCase {
    const char *name;
    COleDateTime chosen;
    long long daysAhead;
    bool past, farAhead, beyondVersion;
};

// Now is late in the evening, so the comparison has to drop the time of day on both sides.
const COleDateTime kNow{2011, 10, 4, 23, 59, 30};

class TargetDate : public testing::TestWithParam<DateCase> {};

TEST_P(TargetDate, CountsWholeDaysFromToday)
{
    const DateCase c = GetParam();
    // The saved list is empty, so the same-day count must stay 0 in every case.
    const TargetDateCheck check = CheckTargetDate(kNow, c.chosen, {});
    EXPECT_EQ(check.m_days_ahead, c.daysAhead);
    EXPECT_EQ(check.IsPast(), c.past);
    EXPECT_EQ(check.IsFarAhead(), c.farAhead);
    EXPECT_EQ(check.IsBeyondVersion(), c.beyondVersion);
    EXPECT_EQ(check.m_saved_same_day, 0);
}

// The cases sit on the boundaries: five days ahead is not far but six is. The last second of 2100
// is not beyond the version but the next day is. A time one second into tomorrow already counts as
// 1. The last lambda names each instance after its name field, so those names must stay unique,
// valid test identifiers.
INSTANTIATE_TEST_SUITE_P(
    Days, TargetDate,
    testing::Values(DateCase{"today_at_midnight", {2011, 10, 4, 0, 0, 0}, 0, false, false, false},
                    DateCase{"today_later", {2011, 10, 4, 23, 59, 59}, 0, false, false, false},
                    DateCase{"yesterday_late", {2011, 10, 3, 23, 59, 59}, -1, true, false, false},
                    DateCase{"tomorrow_early", {2011, 10, 5, 0, 0, 1}, 1, false, false, false},
                    DateCase{"five_days", {2011, 10, 9, 8, 0, 0}, 5, false, false, false},
                    DateCase{"six_days", {2011, 10, 10, 0, 0, 0}, 6, false, true, false},
                    DateCase{"first_day_of_2017", {2017, 1, 1}, 1916, false, true, false},
                    DateCase{"last_day_of_2100", {2100, 12, 31, 23, 59, 59}, 32595, false, true, false},
                    DateCase{"first_day_of_2101", {2101, 1, 1}, 32596, false, true, true},
                    DateCase{"long_ago", {1899, 12, 29, 6, 0, 0}, -40821, true, false, false}),
    [](const testing::TestParamInfo<DateCase> &info) { return std::string(info.param.name); });

TEST(TargetDateVersion, LastYearIsTheCalendarsLast)
{
    EXPECT_EQ(TargetDateCheck::kLastYear, LunarDate::LastDate().GetYear());
}

TEST(TargetDateSaved, CountsEverySavedPredictionOfThatDayAndNoOther)
{
    // Two of the six records count. One second short of the day does not match, and neither does
    // the same day-of-month in another month or year, so the match needs year, month and day to
    // agree while the time is ignored.
    const std::vector<HistoryRecord> saved = {
        Saved({2011, 10, 6, 9, 30, 0}),   // the day, another time
        Saved({2011, 10, 5, 23, 59, 59}), // the day before, one second short
        Saved({2011, 10, 6, 0, 0, 0}),    // the day again
        Saved({2011, 10, 7, 0, 0, 0}),    // the day after
        Saved({2012, 10, 6}),             // a year later
        Saved({2011, 11, 6}),             // a month later
    };
    const TargetDateCheck check = CheckTargetDate(kNow, {2011, 10, 6, 15, 0, 0}, saved);
    EXPECT_EQ(check.m_saved_same_day, 2);
    EXPECT_EQ(check.m_days_ahead, 2);
}

TEST(TargetDateSaved, AnInvalidSavedDateNeverMatches)
{
    // The date equals the chosen day, so only the invalid status can keep this record from
    // matching.
    COleDateTime invalid{2011, 10, 6};
    invalid.m_status = COleDateTime::Status::invalid;
    const std::vector<HistoryRecord> saved = {Saved(invalid)};
    EXPECT_EQ(CheckTargetDate(kNow, {2011, 10, 6}, saved).m_saved_same_day, 0);
}

} // namespace
