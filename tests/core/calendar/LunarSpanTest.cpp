// The calendar over its whole span, 1901-2100: its own consistency day by day, agreement with an
// independent almanac, and the days whose new moon or term falls within minutes of midnight.

#include "calendar/LunarDate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using tanvel::COleDateTime;
using tanvel::LunarDate;

namespace {

LunarDate At(std::int64_t day)
{
    LunarDate c;
    EXPECT_TRUE(c.SetSolarDate(COleDateTime(static_cast<double>(day)))) << day;
    return c;
}

std::string Text(std::int64_t day)
{
    const COleDateTime t(static_cast<double>(day));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.GetYear(), t.GetMonth(), t.GetDay());
    return buf;
}

int CycleIndex(const std::string &name)
{
    for (int i = 0; i < 60; ++i)
        if (LunarDate::CycleName(i) == name)
            return i;
    return -1;
}

bool IsLeap(const LunarDate &c) { return c.m_month_name.rfind("闰", 0) == 0; }

// Every day from 1901-01-01 to 2100-12-31, each against the day before.
TEST(LunarSpan, EveryDayFollowsTheRules)
{
    const std::int64_t first = COleDateTime::SerialDay(1901, 1, 1), last = COleDateTime::SerialDay(2100, 12, 31);
    ASSERT_EQ(LunarDate::FirstDate().DayNumber(), first);
    ASSERT_EQ(LunarDate::LastDate().DayNumber(), last);

    LunarDate prev = At(first);
    int monthsThisYear = 0, leapsThisYear = 0, lunarYears = 0, solarChanges = 0;
    for (std::int64_t day = first + 1; day <= last; ++day) {
        const LunarDate c = At(day);
        SCOPED_TRACE(Text(day));
        ASSERT_GE(c.m_nongli_day, 1);
        ASSERT_LE(c.m_nongli_day, 30);
        ASSERT_EQ(c.m_day_name, LunarDate::DayName(c.m_nongli_day));
        ASSERT_EQ(c.m_month_name, (IsLeap(c) ? "闰" : "") + LunarDate::MonthName(c.m_nongli_month));
        if (c.m_nongli_day == 1) {
            ASSERT_GE(prev.m_nongli_day, 29);
            // The next month in order: a leap month repeats the number before it.
            if (IsLeap(c))
                ASSERT_EQ(c.m_nongli_month, prev.m_nongli_month);
            else
                ASSERT_EQ(c.m_nongli_month, prev.m_nongli_month % 12 + 1);
            if (c.m_nongli_month == 1 && !IsLeap(c)) {
                // A new lunar year: the one just ended had 12 months, or 13 with one leap month.
                if (lunarYears > 0) {
                    ASSERT_TRUE(monthsThisYear == 12 || monthsThisYear == 13) << monthsThisYear;
                    ASSERT_EQ(leapsThisYear, monthsThisYear - 12);
                }
                ++lunarYears;
                monthsThisYear = leapsThisYear = 0;
            }
            ++monthsThisYear;
            leapsThisYear += IsLeap(c);
        } else {
            ASSERT_EQ(c.m_nongli_day, prev.m_nongli_day + 1);
            ASSERT_EQ(c.m_month_name, prev.m_month_name);
        }

        // The sixty-day cycle never breaks.
        ASSERT_EQ(CycleIndex(c.m_day_ganzhi), (CycleIndex(prev.m_day_ganzhi) + 1) % 60);
        ASSERT_EQ(c.m_day_ganzhi, c.m_day_gan + c.m_day_zhi);

        // The solar month changes once in every Gregorian month, on a 节 day (the 3rd to the 9th),
        // to the next of the sixty; the year changes with the February one, 立春, and only then.
        const bool monthChange = c.m_month_ganzhi != prev.m_month_ganzhi;
        const COleDateTime t(static_cast<double>(day));
        if (monthChange) {
            ++solarChanges;
            ASSERT_GE(t.GetDay(), 3);
            ASSERT_LE(t.GetDay(), 9);
            ASSERT_EQ(CycleIndex(c.m_month_ganzhi), (CycleIndex(prev.m_month_ganzhi) + 1) % 60);
        }
        ASSERT_EQ(c.m_month_ganzhi.substr(3), c.m_month_zhi);
        ASSERT_EQ(c.m_year_ganzhi != prev.m_year_ganzhi, monthChange && t.GetMonth() == 2);
        if (c.m_year_ganzhi != prev.m_year_ganzhi) {
            ASSERT_EQ(CycleIndex(c.m_year_ganzhi), (CycleIndex(prev.m_year_ganzhi) + 1) % 60);
            ASSERT_EQ(c.m_month_zhi, "寅");
        }
        prev = c;
    }
    EXPECT_EQ(lunarYears, 200); // 1901 .. 2100
    EXPECT_EQ(solarChanges, 200 * 12);
}

struct AlmanacYear {
    int year;
    std::int64_t newYear, lichun, dongzhi;
    int leap;
};

std::int64_t ParseDay(const std::string &text)
{
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(std::sscanf(text.c_str(), "%d-%d-%d", &y, &m, &d), 3) << text;
    return COleDateTime::SerialDay(y, m, d);
}

std::vector<AlmanacYear> ReadAlmanac()
{
    std::ifstream in(TANVEL_TEST_DATA "/almanac_1901_2100.tsv");
    EXPECT_TRUE(in.good());
    std::vector<AlmanacYear> years;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string newYear, lichun, dongzhi;
        AlmanacYear a{};
        fields >> a.year >> newYear >> lichun >> dongzhi >> a.leap;
        a.newYear = ParseDay(newYear);
        a.lichun = ParseDay(lichun);
        a.dongzhi = ParseDay(dongzhi);
        years.push_back(a);
    }
    return years;
}

// Every year's 春节, 立春, 冬至 and leap month as an independent almanac gives them.
TEST(LunarSpan, AgreesWithTheAlmanac)
{
    const std::vector<AlmanacYear> almanac = ReadAlmanac();
    ASSERT_EQ(almanac.size(), 200u);
    for (const AlmanacYear &a : almanac) {
        SCOPED_TRACE(a.year);
        const LunarDate newYear = At(a.newYear), eve = At(a.newYear - 1);
        EXPECT_EQ(newYear.m_month_name + newYear.m_day_name, "一初一");
        EXPECT_TRUE(eve.m_nongli_month == 12) << eve.m_month_name;

        const LunarDate lichun = At(a.lichun), before = At(a.lichun - 1);
        EXPECT_NE(lichun.m_year_ganzhi, before.m_year_ganzhi);
        EXPECT_EQ(lichun.m_year_ganzhi, LunarDate::CycleName((a.year - 4) % 60));
        EXPECT_EQ(lichun.m_month_zhi, "寅");
        EXPECT_EQ(before.m_month_zhi, "丑");

        // 冬至 always lies in month 十一; the days around it show which month holds it.
        EXPECT_EQ(At(a.dongzhi).m_month_name, "十一");

        // The leap month, if any, between this 春节 and the next.
        std::string leapName;
        const std::int64_t end = a.year < 2100 ? almanac[a.year - 1900].newYear : COleDateTime::SerialDay(2100, 12, 31);
        for (std::int64_t day = a.newYear; day < end; day += 1) {
            const LunarDate c = At(day);
            if (c.m_nongli_day == 1 && IsLeap(c))
                leapName = c.m_month_name;
        }
        EXPECT_EQ(leapName, a.leap ? "闰" + LunarDate::MonthName(a.leap) : "");
    }
}

// New moons and terms near midnight, as computed in the time of their year (Beijing apparent solar
// time before 1914, Beijing mean time 1914-1928, UTC+8 from 1929), and what the calendar shows on
// the day it gives them. A new moon's day is the first of its month; a 节's day starts its solar
// month; a 中气's day decides which month holds it.
struct Moment {
    const char *computed;
    int y, m, d;
    const char *month, *day, *solarMonth;
};

class MidnightMoments : public testing::TestWithParam<Moment> {};

std::string MomentName(const testing::TestParamInfo<Moment> &info)
{
    return "d" + std::to_string(info.param.y) + "_" + std::to_string(info.param.m) + "_" + std::to_string(info.param.d);
}

TEST_P(MidnightMoments, FallOnTheDayComputed)
{
    const Moment p = GetParam();
    const std::int64_t day = COleDateTime::SerialDay(p.y, p.m, p.d);
    const LunarDate c = At(day), before = At(day - 1);
    EXPECT_EQ(c.m_month_name, p.month);
    EXPECT_EQ(c.m_day_name, p.day);
    EXPECT_EQ(c.m_month_ganzhi, p.solarMonth);
    const std::string what = p.computed;
    if (what.find("朔") != std::string::npos) {
        EXPECT_EQ(c.m_nongli_day, 1);
    }
    for (const char *jie : {"小寒", "立春", "惊蛰", "清明", "立夏", "芒种", "小暑", "立秋", "白露", "寒露", "立冬", "大雪"}) {
        if (what.find(jie) != std::string::npos) {
            EXPECT_NE(before.m_month_ganzhi, c.m_month_ganzhi);
        }
    }
}

// Within three minutes of midnight.
INSTANTIATE_TEST_SUITE_P(
    Computed, MidnightMoments,
    testing::Values(
        // 37 s before midnight; the almanac of the year gives 02-05.
        Moment{"1910-02-04 23:59:22.6 北京真太阳时 立春", 1910, 2, 5, "十二", "二十六", "戊寅"},
        Moment{"1948-03-05 23:58:02.3 UTC+8 惊蛰", 1948, 3, 5, "一", "二十五", "乙卯"},
        Moment{"1950-04-20 23:59:15.0 UTC+8 谷雨", 1950, 4, 20, "三", "初四", "庚辰"},
        Moment{"1951-12-23 00:00:10.0 UTC+8 冬至", 1951, 12, 23, "十一", "二十五", "庚子"},
        Moment{"1979-01-20 23:59:55.9 UTC+8 大寒", 1979, 1, 20, "十二", "二十二", "乙丑"},
        Moment{"1982-01-06 00:02:35.0 UTC+8 小寒", 1982, 1, 6, "十二", "十二", "辛丑"},
        Moment{"1984-07-22 23:58:13.4 UTC+8 大暑", 1984, 7, 22, "六", "二十四", "辛未"},
        Moment{"2008-05-21 00:00:53.1 UTC+8 小满", 2008, 5, 21, "四", "十七", "丁巳"},
        Moment{"2014-03-06 00:02:14.4 UTC+8 惊蛰", 2014, 3, 6, "二", "初六", "丁卯"},
        Moment{"2018-11-08 00:01:58.8 UTC+8 朔", 2018, 11, 8, "十", "初一", "癸亥"},
        Moment{"2021-12-21 23:59:15.2 UTC+8 冬至", 2021, 12, 21, "十一", "十八", "庚子"},
        Moment{"2051-03-20 23:59:00.0 UTC+8 春分", 2051, 3, 20, "二", "初八", "辛卯"},
        Moment{"2057-09-29 00:00:01.8 UTC+8 朔", 2057, 9, 29, "九", "初一", "己酉"},
        Moment{"2083-02-03 23:58:17.2 UTC+8 立春", 2083, 2, 3, "十二", "十七", "甲寅"},
        Moment{"2084-03-19 23:59:24.1 UTC+8 春分", 2084, 3, 19, "二", "十三", "丁卯"},
        Moment{"2084-06-05 00:02:41.4 UTC+8 芒种", 2084, 6, 5, "五", "初三", "庚午"},
        Moment{"2089-09-04 23:57:31.7 UTC+8 朔", 2089, 9, 4, "八", "初一", "壬申"},
        Moment{"2097-08-07 23:59:37.0 UTC+8 朔", 2097, 8, 7, "七", "初一", "戊申"}),
    MomentName);

// Before 1929, moments that the time of their year puts on another day than UTC+8 would; where
// apparent and mean time part too (1912, 1914, 1920), the row shows which one the year used.
INSTANTIATE_TEST_SUITE_P(
    LocalTime, MidnightMoments,
    testing::Values(Moment{"1906-04-23 23:53:39.4 北京真太阳时 朔", 1906, 4, 23, "四", "初一", "壬辰"},
                    Moment{"1911-05-06 23:49:47.0 北京真太阳时 立夏", 1911, 5, 6, "四", "初八", "癸巳"},
                    Moment{"1912-01-06 23:47:55.4 北京真太阳时 小寒", 1912, 1, 6, "十一", "十八", "辛丑"},
                    // 23:52:46 on 10-08 in mean time.
                    Moment{"1912-10-09 00:05:11.8 北京真太阳时 寒露", 1912, 10, 9, "八", "二十九", "庚戌"},
                    // 00:02:19 on 11-18 in apparent time.
                    Moment{"1914-11-17 23:47:17.3 北京平太阳时 朔", 1914, 11, 17, "十", "初一", "乙亥"},
                    Moment{"1916-02-03 23:50:51.0 北京平太阳时 朔", 1916, 2, 3, "一", "初一", "己丑"},
                    Moment{"1917-12-07 23:47:00.7 北京平太阳时 大雪", 1917, 12, 7, "十", "二十三", "壬子"},
                    // 00:06:25 on 11-11 in apparent time.
                    Moment{"1920-11-10 23:50:25.3 北京平太阳时 朔", 1920, 11, 10, "十", "初一", "丁亥"},
                    Moment{"1927-09-08 23:51:24.5 北京平太阳时 白露", 1927, 9, 8, "八", "十三", "己酉"}),
    MomentName);

} // namespace
