/*
 * Checks COleDateTime, which keeps a moment as the double m_dt counting days from 1899-12-30, with
 * the time of day as the fraction. Parts are encoded to that number and decoded back. Impossible
 * parts and values outside years 100 to 9999 are marked invalid, and components stay in range even
 * for infinities and NaN.
 */
#include "calendar/COleDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

using tanvel::COleDateTime;

namespace {

struct Row {
    int y, mo, d, h, mi, s;
    double ole;
};

class OleFromParts : public testing::TestWithParam<Row> {};

TEST_P(OleFromParts, EncodesAndDecodes)
{
    const Row r = GetParam();
    const COleDateTime t(r.y, r.mo, r.d, r.h, r.mi, r.s);
    ASSERT_TRUE(t.IsValid());
    // The encoded number must match within 1e-9 day, under a tenth of a millisecond. Decoding it
    // must give back every part, including GetYmd's packed yyyymmdd.
    EXPECT_NEAR(t.m_dt, r.ole, 1e-9);
    const COleDateTime back(r.ole);
    EXPECT_EQ(back.GetYear(), r.y);
    EXPECT_EQ(back.GetMonth(), r.mo);
    EXPECT_EQ(back.GetDay(), r.d);
    EXPECT_EQ(back.GetHour(), r.h);
    EXPECT_EQ(back.GetMinute(), r.mi);
    EXPECT_EQ(back.GetSecond(), r.s);
    EXPECT_EQ(back.GetYmd(), r.y * 10000 + r.mo * 100 + r.d);
}

INSTANTIATE_TEST_SUITE_P(Known, OleFromParts,
                         testing::Values(Row{1899, 12, 30, 0, 0, 0, 0.0}, Row{1900, 1, 1, 0, 0, 0, 2.0},
                                         Row{1899, 12, 29, 6, 0, 0, -1.25}, // fraction counts forwards
                                         Row{1899, 12, 28, 18, 0, 0, -2.75}, Row{2000, 2, 29, 12, 0, 0, 36585.5},
                                         Row{2011, 10, 4, 0, 0, 0, 40820.0},
                                         Row{2011, 10, 4, 10, 25, 47, 40820.0 + 37547.0 / 86400},
                                         Row{2017, 2, 4, 0, 0, 0, 42770.0}, Row{9999, 12, 31, 23, 59, 59,
                                                                                2958465.0 + 86399.0 / 86400}),
                         [](const testing::TestParamInfo<Row> &info) {
                             // The hour is part of the name because the two 2011-10-04 rows differ
                             // only in their hour, and test names must be unique.
                             return "d" + std::to_string(info.param.y) + "_" + std::to_string(info.param.mo) + "_" +
                                    std::to_string(info.param.d) + "_" + std::to_string(info.param.h);
                         });

TEST(OleDateTime, RejectsImpossibleParts)
{
    // The rejected parts are 2011-02-29 in a common year, month 0 or 13, day 0 or 31 in April,
    // hour 24 or -1, minute or second 60, and years 99 and 10000 just outside the span.
    const int bad[][6] = {{2011, 2, 29, 0, 0, 0},  {2012, 2, 30, 0, 0, 0}, {2011, 13, 1, 0, 0, 0},
                          {2011, 0, 1, 0, 0, 0},   {2011, 4, 31, 0, 0, 0}, {2011, 1, 0, 0, 0, 0},
                          {2011, 1, 1, 24, 0, 0},  {2011, 1, 1, 0, 60, 0}, {2011, 1, 1, 0, 0, 60},
                          {99, 12, 31, 0, 0, 0},   {10000, 1, 1, 0, 0, 0}, {2011, 1, 1, -1, 0, 0}};
    for (const auto &p : bad)
        EXPECT_FALSE(COleDateTime(p[0], p[1], p[2], p[3], p[4], p[5]).IsValid())
            << p[0] << "-" << p[1] << "-" << p[2] << " " << p[3] << ":" << p[4] << ":" << p[5];
    EXPECT_TRUE(COleDateTime(2012, 2, 29).IsValid());
}

TEST(OleDateTime, ValuesOutsideYears100To9999AreInvalid)
{
    EXPECT_FALSE(COleDateTime(1e300).IsValid());
    EXPECT_FALSE(COleDateTime(-1e300).IsValid());
    EXPECT_FALSE(COleDateTime(std::numeric_limits<double>::quiet_NaN()).IsValid());
    EXPECT_TRUE(COleDateTime(40820.5).IsValid());
}

TEST(OleDateTime, EveryDayOfTheCalendarSpanRoundTrips)
{
    COleDateTime prev(2011, 1, 1);
    // Each step lands on 18:00 (v + 0.75) of the next day. Rebuilding from the parts must give the
    // same m_dt, DateOnly must drop the 0.75, and the weekday, numbered 1 to 7, must step by one
    // modulo 7, so 7 wraps to 1.
    for (double v = prev.m_dt + 1; v <= COleDateTime(2017, 12, 31).m_dt; v += 1) {
        const COleDateTime t(v + 0.75);
        const COleDateTime again(t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond());
        ASSERT_DOUBLE_EQ(again.m_dt, t.m_dt);
        ASSERT_EQ(t.GetHour(), 18);
        ASSERT_EQ(t.DateOnly().m_dt, v);
        ASSERT_EQ(t.DayNumber() - prev.DayNumber(), 1);
        ASSERT_EQ(t.GetDayOfWeek() % 7, (prev.GetDayOfWeek() + 1) % 7);
        prev = t;
    }
}

TEST(OleDateTime, ComparesAndSubtractsInDays)
{
    const COleDateTime a(2011, 10, 4, 9, 30, 0);
    const COleDateTime b(2011, 10, 9, 21, 30, 0);
    EXPECT_LT(a, b);
    EXPECT_GT(b, a);
    EXPECT_LE(a, a);
    EXPECT_EQ(a, COleDateTime(2011, 10, 4, 9, 30, 0));
    EXPECT_DOUBLE_EQ(b - a, 5.5);
    EXPECT_DOUBLE_EQ(b.DateOnly() - a.DateOnly(), 5.0);
    // Before 1899-12-30 the fraction counts forwards: -1.25 (06:00) comes before -1.75 (18:00).
    EXPECT_LT(COleDateTime(-1.25), COleDateTime(-1.75));
    EXPECT_LT(COleDateTime(-1.75), COleDateTime(0.0));
    EXPECT_EQ(COleDateTime(2011, 10, 4).GetDayOfWeek(), 3); // a Tuesday
}

TEST(OleDateTime, RoundsToTheNearestSecond)
{
    // 0.2 s before midnight rounds up to 00:00:00 on 2011-10-04 rather than down to 23:59:59 on
    // the 3rd. Day, ymd, hour and DayNumber therefore all give the later day.
    const COleDateTime almostMidnight(40820.0 - 0.2 / 86400); // 0.2 s before 2011-10-04
    EXPECT_EQ(almostMidnight.GetDay(), 4);
    EXPECT_EQ(almostMidnight.GetYmd(), 20111004);
    EXPECT_EQ(almostMidnight.GetHour(), 0);
    EXPECT_EQ(almostMidnight.DayNumber(), 40820);
}

// A saved row may hold any double as its date; its components stay at the span's edge instead of
// overflowing (the history list formats every row's date).
TEST(OleDateTime, ComponentsOfValuesFarOutsideTheSpanStayInRange)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Years stay between 99 and 10000, one past each end of the valid span. The last two lines
    // show 1e308 pinned to 10000 and -1e300 to 99.
    for (const double v : {1e308, -1e300, 1e15, -1e15, kInf, -kInf, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(v);
        const COleDateTime d(v);
        EXPECT_GE(d.GetYear(), 99);
        EXPECT_LE(d.GetYear(), 10000);
        EXPECT_GE(d.GetMonth(), 1);
        EXPECT_LE(d.GetMonth(), 12);
        EXPECT_GE(d.GetDayOfWeek(), 1);
        EXPECT_LE(d.GetDayOfWeek(), 7);
        EXPECT_LE(std::abs(d.DayNumber()), 3000000);
    }
    EXPECT_EQ(COleDateTime(1e308).GetYear(), 10000);
    EXPECT_EQ(COleDateTime(-1e300).GetYear(), 99);
}

} // namespace
