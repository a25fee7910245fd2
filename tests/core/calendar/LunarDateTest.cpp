/*
 * Checks LunarDate::SetSolarDate, which fills a LunarDate from a COleDateTime: lunar month and day
 * names, the cycle names of year, solar month and day, and the numeric fields. For dates outside
 * 1901-01-01 to 2100-12-31 or invalid values it returns false and leaves the object unchanged.
 * Named rows are compared with an almanac, the range ends are probed, and every day from 2011 to
 * 2017 is checked against the day before.
 */
#include "calendar/LunarDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using tanvel::COleDateTime;
using tanvel::LunarDate;

namespace {

// A failed conversion is only EXPECTed, so the row still goes on to report each field that
// differs.
LunarDate Convert(int y, int m, int d)
{
    LunarDate c;
    EXPECT_TRUE(c.SetSolarDate(COleDateTime(y, m, d))) << y << "-" << m << "-" << d;
    return c;
}

struct Row {
    int y, m, d;
    // A null year, solarMonth or dayGanzhi means the row skips that field; month and day are
    // always compared.
    const char *month, *day, *year, *solarMonth, *dayGanzhi;
};

class LunarRows : public testing::TestWithParam<Row> {};

TEST_P(LunarRows, Converts)
{
    const Row r = GetParam();
    const LunarDate c = Convert(r.y, r.m, r.d);
    EXPECT_EQ(c.m_month_name, r.month);
    EXPECT_EQ(c.m_day_name, r.day);
    if (r.year) {
        EXPECT_EQ(c.m_year_ganzhi, r.year);
    }
    if (r.solarMonth) {
        EXPECT_EQ(c.m_month_ganzhi, r.solarMonth);
    }
    if (r.dayGanzhi) {
        EXPECT_EQ(c.m_day_ganzhi, r.dayGanzhi);
    }
}

// The 2017 rows show two separate boundaries. 01-28 is 初一 of month 一 yet still 丙申, because the
// year name waits for 02-03.
INSTANTIATE_TEST_SUITE_P(
    Almanac, LunarRows,
    testing::Values(
        Row{2011, 10, 4, "九", "初八", "辛卯", "丁酉", "壬辰"}, Row{2012, 5, 21, "闰四", "初一", "壬辰", "乙巳", "壬午"},
        Row{2014, 11, 22, "十", "初一", "甲午", "乙亥", "丁酉"}, Row{2011, 2, 4, "一", "初二", "辛卯", "庚寅", "庚寅"},
        Row{2011, 3, 5, "二", "初一", nullptr, "庚寅", "己未"}, Row{2011, 3, 6, "二", "初二", nullptr, "辛卯", nullptr},
        Row{2011, 3, 9, "二", "初五", nullptr, nullptr, "癸亥"}, Row{2011, 3, 10, "二", "初六", nullptr, nullptr, "甲子"},
        Row{2012, 1, 23, "一", "初一", "辛卯", nullptr, nullptr}, Row{2012, 2, 3, "一", "十二", "辛卯", nullptr, nullptr},
        Row{2012, 2, 4, "一", "十三", "壬辰", "壬寅", nullptr},
        // Leap months.
        Row{2012, 5, 20, "四", "三十", nullptr, nullptr, nullptr}, Row{2012, 6, 18, "闰四", "二十九", nullptr, nullptr, nullptr},
        Row{2012, 6, 19, "五", "初一", nullptr, nullptr, nullptr}, Row{2014, 10, 23, "九", "三十", nullptr, nullptr, nullptr},
        Row{2014, 10, 24, "闰九", "初一", nullptr, nullptr, nullptr}, Row{2014, 11, 21, "闰九", "二十九", nullptr, nullptr, nullptr},
        // 端午 2013 fell on 2013-06-12, so the fifth month began on 2013-06-08.
        Row{2013, 6, 7, "四", "二十九", nullptr, nullptr, nullptr}, Row{2013, 6, 8, "五", "初一", nullptr, nullptr, nullptr},
        Row{2013, 6, 12, "五", "初五", nullptr, nullptr, nullptr}, Row{2013, 7, 7, "五", "三十", nullptr, nullptr, nullptr},
        Row{2013, 7, 8, "六", "初一", nullptr, nullptr, nullptr},
        // 丁酉 began with the new moon of 2017-01-28; its 立春 fell on 2017-02-03 at 23:34.
        Row{2017, 1, 27, "十二", "三十", "丙申", "辛丑", nullptr}, Row{2017, 1, 28, "一", "初一", "丙申", nullptr, nullptr},
        Row{2017, 2, 2, "一", "初六", "丙申", "辛丑", nullptr}, Row{2017, 2, 3, "一", "初七", "丁酉", "壬寅", nullptr},
        Row{2017, 2, 4, "一", "初八", "丁酉", "壬寅", nullptr},
        // Today's next trading day, as the almanac gives it.
        Row{2026, 12, 14, "十一", "初六", "丙午", "庚子", "壬戌"}),
    [](const testing::TestParamInfo<Row> &info) {
        return "d" + std::to_string(info.param.y) + "_" + std::to_string(info.param.m) + "_" + std::to_string(info.param.d);
    });

TEST(LunarDate, RangeEnds)
{
    LunarDate c;
    // Even 23:59:59 on 1900-12-31 is refused, so the span begins at 1901-01-01 midnight;
    // 2101-01-01 is the first refused day at the far end.
    EXPECT_FALSE(c.SetSolarDate(COleDateTime(1900, 12, 31, 23, 59, 59)));
    EXPECT_FALSE(c.SetSolarDate(COleDateTime(2101, 1, 1)));
    EXPECT_FALSE(c.SetSolarDate(COleDateTime(1899, 12, 30)));
    EXPECT_FALSE(c.SetSolarDate(COleDateTime(-700000.0))); // far before the span, and negative
    EXPECT_FALSE(c.SetSolarDate(COleDateTime(2200000.0))); // past year 9999
    for (double odd : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        COleDateTime value; // a valid value whose number was overwritten, as a damaged record might give
        value.m_dt = odd;
        EXPECT_FALSE(c.SetSolarDate(value)) << odd;
    }
    EXPECT_FALSE(c.SetSolarDate(COleDateTime(2011, 2, 30))); // invalid value
    // After refusals only, the default state remains: year 0 and an empty month name.
    EXPECT_EQ(c.m_year, 0);
    EXPECT_EQ(c.m_month_name, "");

    EXPECT_TRUE(c.SetSolarDate(COleDateTime(2011, 10, 4, 9, 30, 0)));
    const LunarDate before = c;
    // These refusals follow a successful conversion and must leave every field as 2011-10-04 set
    // it. An invalid status is refused even though its number is a convertible date.
    EXPECT_FALSE(c.SetSolarDate(COleDateTime(2101, 1, 1, 0, 0, 1)));
    EXPECT_FALSE(c.SetSolarDate(COleDateTime(COleDateTime(2012, 5, 21).m_dt, COleDateTime::Status::invalid)));
    EXPECT_EQ(c.m_day_ganzhi, before.m_day_ganzhi); // a rejected date changes nothing
    EXPECT_EQ(c.m_year, 2011);
    EXPECT_EQ(c.m_day, 4);

    EXPECT_TRUE(c.SetSolarDate(LunarDate::FirstDate()));
    // DateHeaderText writes the solar date without zero padding, then the lunar month and day,
    // then the year, month and day cycle names.
    EXPECT_EQ(DateHeaderText(LunarDate::FirstDate(), c), "拟测日期  阳历:1901-1-1  阴历:十一月十一  庚子年戊子月己卯日");
    EXPECT_TRUE(c.SetSolarDate(LunarDate::LastDate()));
    EXPECT_EQ(DateHeaderText(LunarDate::LastDate(), c), "拟测日期  阳历:2100-12-31  阴历:十二月初一  庚申年戊子月丁未日");
    // 00:00 on 02-03 is already 丁酉 and 23:59:59 on 02-02 is still 丙申, so the year name turns at
    // the start of the 立春 day, whatever its hour.
    EXPECT_TRUE(c.SetSolarDate(COleDateTime(2017, 2, 3, 0, 0, 0)));
    EXPECT_EQ(c.m_year_ganzhi, "丁酉");
    EXPECT_TRUE(c.SetSolarDate(COleDateTime(2017, 2, 2, 23, 59, 59)));
    EXPECT_EQ(c.m_year_ganzhi, "丙申");
}

TEST(LunarDate, TimeOfDayDoesNotMatter)
{
    const LunarDate morning = Convert(2012, 5, 21);
    LunarDate evening;
    ASSERT_TRUE(evening.SetSolarDate(COleDateTime(2012, 5, 21, 23, 59, 59)));
    EXPECT_EQ(evening.m_day_name, morning.m_day_name);
    EXPECT_EQ(evening.m_day_ganzhi, morning.m_day_ganzhi);
    EXPECT_EQ(evening.m_month_ganzhi, morning.m_month_ganzhi);
}

TEST(LunarDate, NameTables)
{
    // CycleName counts the sixty-name cycle from 0, so 60 falls outside it and gives an empty
    // string, as DayName(31) does past a 30-day month.
    EXPECT_EQ(LunarDate::CycleName(0), "甲子");
    EXPECT_EQ(LunarDate::CycleName(26), "庚寅");
    EXPECT_EQ(LunarDate::CycleName(37), "辛丑");
    EXPECT_EQ(LunarDate::CycleName(59), "癸亥");
    EXPECT_EQ(LunarDate::CycleName(60), "");
    EXPECT_EQ(LunarDate::DayName(10), "初十");
    EXPECT_EQ(LunarDate::DayName(20), "二十");
    EXPECT_EQ(LunarDate::DayName(21), "二十一");
    EXPECT_EQ(LunarDate::DayName(31), "");
    EXPECT_EQ(LunarDate::MonthName(12), "十二");
}

// Every day of the span the almanac tables used to cover, each checked against the day before.
TEST(LunarDate, EveryDayFrom2011To2017)
{
    // Solar month changes: the 节 days, 立春 2011 .. 小寒 2017.
    const std::set<std::string> solarStarts = {
        "2011-3-6",  "2011-4-5",  "2011-5-6",  "2011-6-6",  "2011-7-7",  "2011-8-8",  "2011-9-8",  "2011-10-8",
        "2011-11-8", "2011-12-7", "2012-1-6",  "2012-2-4",  "2012-3-5",  "2012-4-4",  "2012-5-5",  "2012-6-5",
        "2012-7-7",  "2012-8-7",  "2012-9-7",  "2012-10-8", "2012-11-7", "2012-12-7", "2013-1-5",  "2013-2-4",
        "2013-3-5",  "2013-4-4",  "2013-5-5",  "2013-6-5",  "2013-7-7",  "2013-8-7",  "2013-9-7",  "2013-10-8",
        "2013-11-7", "2013-12-7", "2014-1-5",  "2014-2-4",  "2014-3-6",  "2014-4-5",  "2014-5-5",  "2014-6-6",
        "2014-7-7",  "2014-8-7",  "2014-9-8",  "2014-10-8", "2014-11-7", "2014-12-7", "2015-1-6",  "2015-2-4",
        "2015-3-6",  "2015-4-5",  "2015-5-6",  "2015-6-6",  "2015-7-7",  "2015-8-8",  "2015-9-8",  "2015-10-8",
        "2015-11-8", "2015-12-7", "2016-1-6",  "2016-2-4",  "2016-3-5",  "2016-4-4",  "2016-5-5",  "2016-6-5",
        "2016-7-7",  "2016-8-7",  "2016-9-7",  "2016-10-8", "2016-11-7", "2016-12-7", "2017-1-5"};
    // Each stem is one character of three UTF-8 bytes, so find's byte offset divided by 3 is the
    // stem's index, 0 to 9.
    const char *stems = "甲乙丙丁戊己庚辛壬癸";
    auto stemIndex = [&](const std::string &s) { return static_cast<int>(std::string(stems).find(s)) / 3; };

    LunarDate prev = Convert(2011, 2, 4);
    // days starts at 1 for 2011-02-04 and grows once per iteration up to 2017-02-02: 2190
    // iterations, 2191 in all.
    int days = 1, monthStarts = 0, leapDays = 0, solarChanges = 0;
    for (double v = COleDateTime(2011, 2, 5).m_dt; v <= COleDateTime(2017, 2, 2).m_dt; v += 1, ++days) {
        const COleDateTime t(v);
        LunarDate c;
        ASSERT_TRUE(c.SetSolarDate(t));
        const std::string key =
            std::to_string(t.GetYear()) + "-" + std::to_string(t.GetMonth()) + "-" + std::to_string(t.GetDay());
        SCOPED_TRACE(key);
        ASSERT_GE(c.m_nongli_day, 1);
        ASSERT_LE(c.m_nongli_day, 30);
        ASSERT_EQ(c.m_day_name, LunarDate::DayName(c.m_nongli_day));
        if (c.m_nongli_day == 1) {
            ++monthStarts;
            // A lunar month has 29 or 30 days, so a new month may only follow day 29 or 30.
            ASSERT_GE(prev.m_nongli_day, 29);
            ASSERT_NE(c.m_month_name, prev.m_month_name);
        } else {
            ASSERT_EQ(c.m_nongli_day, prev.m_nongli_day + 1);
            ASSERT_EQ(c.m_month_name, prev.m_month_name);
            ASSERT_EQ(c.m_nongli_month, prev.m_nongli_month);
        }
        if (c.m_month_name.rfind("闰", 0) == 0)
            ++leapDays;
        // The day cycle advances by one each day.
        ASSERT_EQ((stemIndex(prev.m_day_gan) + 1) % 10, stemIndex(c.m_day_gan));
        ASSERT_EQ(c.m_day_ganzhi, c.m_day_gan + c.m_day_zhi);
        const bool solarStart = solarStarts.count(key) > 0;
        ASSERT_EQ(c.m_month_ganzhi != prev.m_month_ganzhi, solarStart);
        solarChanges += solarStart;
        // substr(3) drops the three-byte stem, and the branch that remains must equal m_month_zhi.
        ASSERT_EQ(c.m_month_ganzhi.substr(3), c.m_month_zhi);
        // The year name changes on 4 February only.
        ASSERT_EQ(c.m_year_ganzhi != prev.m_year_ganzhi, t.GetMonth() == 2 && t.GetDay() == 4);
        prev = c;
    }
    EXPECT_EQ(days, 2191);
    EXPECT_EQ(monthStarts, 74); // 72 months from 辛卯 2 to 丁酉 1, plus the two leap months
    // The walk holds two leap months, 闰四 of 2012 and 闰九 of 2014, each of 29 days.
    EXPECT_EQ(leapDays, 29 + 29);
    // 71 is the size of solarStarts. With the per-day assert, every listed date must be a change
    // and no other day may be one.
    EXPECT_EQ(solarChanges, 71);
}

} // namespace
