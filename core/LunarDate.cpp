#include "LunarDate.h"

#include <array>
#include <cstdint>

namespace tanvel {

namespace {

struct Ymd {
    int y, m, d;
    constexpr std::int64_t Serial() const { return COleDateTime::SerialDay(y, m, d); }
};

// First days of the lunar months, 辛卯 month 1 to 丁酉 month 1, one lunar year per row. A leap month
// has no entry: it lies inside the month before it (see kLeaps). Checked against the almanac: the
// fifth month of 癸巳 began on 2013-06-08 (端午 was 2013-06-12).
constexpr std::array<Ymd, 73> kLunarMonths = {{
    /* 辛卯 */ {2011, 2, 3}, {2011, 3, 5}, {2011, 4, 3}, {2011, 5, 3}, {2011, 6, 2}, {2011, 7, 1},
    {2011, 7, 31}, {2011, 8, 29}, {2011, 9, 27}, {2011, 10, 27}, {2011, 11, 25}, {2011, 12, 25},
    /* 壬辰 */ {2012, 1, 23}, {2012, 2, 22}, {2012, 3, 22}, {2012, 4, 21}, {2012, 6, 19}, {2012, 7, 19},
    {2012, 8, 17}, {2012, 9, 16}, {2012, 10, 15}, {2012, 11, 14}, {2012, 12, 13}, {2013, 1, 12},
    /* 癸巳 */ {2013, 2, 10}, {2013, 3, 12}, {2013, 4, 10}, {2013, 5, 10}, {2013, 6, 8}, {2013, 7, 8},
    {2013, 8, 7}, {2013, 9, 5}, {2013, 10, 5}, {2013, 11, 3}, {2013, 12, 3}, {2014, 1, 1},
    /* 甲午 */ {2014, 1, 31}, {2014, 3, 1}, {2014, 3, 31}, {2014, 4, 29}, {2014, 5, 29}, {2014, 6, 27},
    {2014, 7, 27}, {2014, 8, 25}, {2014, 9, 24}, {2014, 11, 22}, {2014, 12, 22}, {2015, 1, 20},
    /* 乙未 */ {2015, 2, 19}, {2015, 3, 20}, {2015, 4, 19}, {2015, 5, 18}, {2015, 6, 16}, {2015, 7, 16},
    {2015, 8, 14}, {2015, 9, 13}, {2015, 10, 13}, {2015, 11, 12}, {2015, 12, 11}, {2016, 1, 10},
    /* 丙申 */ {2016, 2, 8}, {2016, 3, 9}, {2016, 4, 7}, {2016, 5, 7}, {2016, 6, 5}, {2016, 7, 4},
    {2016, 8, 3}, {2016, 9, 1}, {2016, 10, 1}, {2016, 10, 31}, {2016, 11, 29}, {2016, 12, 29},
    /* 丁酉 */ {2017, 1, 28},
}};

// Leap months, both ends inclusive. The month before each has 30 days, so a day in the window is
// counted on from that month's first day and 30 is taken off.
struct Leap {
    Ymd first, last;
    const char *name;
};
constexpr std::array<Leap, 2> kLeaps = {{
    {{2012, 5, 21}, {2012, 6, 18}, "闰四"},
    {{2014, 10, 24}, {2014, 11, 21}, "闰九"},
}};

// First days of the solar months (the 节 terms), 立春 2011 to 小寒 2017.
constexpr std::array<Ymd, 72> kSolarMonths = {{
    {2011, 2, 4}, {2011, 3, 6}, {2011, 4, 5}, {2011, 5, 6}, {2011, 6, 6}, {2011, 7, 7},
    {2011, 8, 8}, {2011, 9, 8}, {2011, 10, 8}, {2011, 11, 8}, {2011, 12, 7}, {2012, 1, 6},
    {2012, 2, 4}, {2012, 3, 5}, {2012, 4, 4}, {2012, 5, 5}, {2012, 6, 5}, {2012, 7, 7},
    {2012, 8, 7}, {2012, 9, 7}, {2012, 10, 8}, {2012, 11, 7}, {2012, 12, 7}, {2013, 1, 5},
    {2013, 2, 4}, {2013, 3, 5}, {2013, 4, 4}, {2013, 5, 5}, {2013, 6, 5}, {2013, 7, 7},
    {2013, 8, 7}, {2013, 9, 7}, {2013, 10, 8}, {2013, 11, 7}, {2013, 12, 7}, {2014, 1, 5},
    {2014, 2, 4}, {2014, 3, 6}, {2014, 4, 5}, {2014, 5, 5}, {2014, 6, 6}, {2014, 7, 7},
    {2014, 8, 7}, {2014, 9, 8}, {2014, 10, 8}, {2014, 11, 7}, {2014, 12, 7}, {2015, 1, 6},
    {2015, 2, 4}, {2015, 3, 6}, {2015, 4, 5}, {2015, 5, 6}, {2015, 6, 6}, {2015, 7, 7},
    {2015, 8, 8}, {2015, 9, 8}, {2015, 10, 8}, {2015, 11, 8}, {2015, 12, 7}, {2016, 1, 6},
    {2016, 2, 4}, {2016, 3, 5}, {2016, 4, 4}, {2016, 5, 5}, {2016, 6, 5}, {2016, 7, 7},
    {2016, 8, 7}, {2016, 9, 7}, {2016, 10, 8}, {2016, 11, 7}, {2016, 12, 7}, {2017, 1, 5},
}};

// The year name changes at 00:00 on 4 February; a date before the boundary takes the name.
struct YearBoundary {
    Ymd before;
    const char *name;
};
constexpr std::array<YearBoundary, 7> kYears = {{
    {{2012, 2, 4}, "辛卯"},
    {{2013, 2, 4}, "壬辰"},
    {{2014, 2, 4}, "癸巳"},
    {{2015, 2, 4}, "甲午"},
    {{2016, 2, 4}, "乙未"},
    {{2017, 2, 4}, "丙申"},
    {{2018, 2, 4}, "丁酉"}, // 2017-02-04 00:00 is the last moment accepted
}};

constexpr Ymd kCycleOrigin = {2011, 3, 10}; // 甲子 day

constexpr std::array<const char *, 10> kStems = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr std::array<const char *, 12> kBranches = {"子", "丑", "寅", "卯", "辰", "巳",
                                                    "午", "未", "申", "酉", "戌", "亥"};
constexpr std::array<const char *, 12> kMonthNames = {"一", "二", "三", "四", "五", "六",
                                                      "七", "八", "九", "十", "十一", "十二"};
constexpr std::array<const char *, 30> kDayNames = {
    "初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
    "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
    "二十一", "二十二", "二十三", "二十四", "二十五", "二十六", "二十七", "二十八", "二十九", "三十"};

int Mod(std::int64_t a, int b) { return static_cast<int>((a % b + b) % b); }

// 1-based index of the last table entry on or before the day; 0 if none.
template <std::size_t N>
int LastOnOrBefore(const std::array<Ymd, N> &table, std::int64_t day)
{
    for (int k = static_cast<int>(N); k >= 1; --k)
        if (table[k - 1].Serial() <= day)
            return k;
    return 0;
}

} // namespace

const COleDateTime &LunarDate::FirstDate()
{
    static const COleDateTime d(2011, 2, 4);
    return d;
}

const COleDateTime &LunarDate::LastDate()
{
    static const COleDateTime d(2017, 2, 4);
    return d;
}

std::string LunarDate::StemName(int index) { return index >= 0 && index < 10 ? kStems[index] : ""; }
std::string LunarDate::BranchName(int index) { return index >= 0 && index < 12 ? kBranches[index] : ""; }

std::string LunarDate::CycleName(int index)
{
    if (index < 0 || index >= 60)
        return "";
    return StemName(index % 10) + BranchName(index % 12);
}

std::string LunarDate::MonthName(int month) { return month >= 1 && month <= 12 ? kMonthNames[month - 1] : ""; }
std::string LunarDate::DayName(int day) { return day >= 1 && day <= 30 ? kDayNames[day - 1] : ""; }

bool LunarDate::SetSolarDate(const COleDateTime &date)
{
    if (!date.IsValid() || date < FirstDate() || date > LastDate())
        return false;

    for (const auto &year : kYears) {
        if (date < COleDateTime(static_cast<double>(year.before.Serial()))) {
            m_year_ganzhi = year.name;
            break;
        }
    }

    m_year = date.GetYear();
    m_month = date.GetMonth();
    m_day = date.GetDay();
    const std::int64_t day = date.DayNumber(); // from here on the date at 00:00

    const int k = LastOnOrBefore(kLunarMonths, day); // [1, 73]: 2011-02-03 precedes the span
    m_nongli_month = k % 12 == 0 ? 12 : k % 12;
    m_nongli_day = static_cast<int>(day - kLunarMonths[k - 1].Serial()) + 1;
    m_month_name = MonthName(m_nongli_month);
    for (const auto &leap : kLeaps) {
        if (day >= leap.first.Serial() && day <= leap.last.Serial()) {
            m_month_name = leap.name;
            m_nongli_day -= 30;
        }
    }
    if (m_nongli_day >= 1 && m_nongli_day <= 30)
        m_day_name = DayName(m_nongli_day);

    const int s = LastOnOrBefore(kSolarMonths, day); // [1, 72]
    m_month_ganzhi = CycleName((s + 25) % 60);
    m_month_zhi = BranchName((s + 25) % 60 % 12);

    const std::int64_t d = day - kCycleOrigin.Serial();
    m_day_gan = StemName(Mod(d, 10));
    m_day_zhi = BranchName(Mod(d, 12));
    m_day_ganzhi = m_day_gan + m_day_zhi;
    return true;
}

std::string DateHeaderText(const COleDateTime &date, const LunarDate &calendar)
{
    return "拟测日期  阳历:" + std::to_string(date.GetYear()) + "-" + std::to_string(date.GetMonth()) + "-" +
           std::to_string(date.GetDay()) + "  阴历:" + calendar.m_month_name + "月" + calendar.m_day_name + "  " +
           calendar.m_year_ganzhi + "年" + calendar.m_month_ganzhi + "月" + calendar.m_day_ganzhi + "日";
}

} // namespace tanvel
