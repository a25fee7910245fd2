#include "calendar/LunarDate.h"

#include "calendar/LunarTable.h"

#include <array>
#include <cstdint>

namespace tanvel {

namespace {

constexpr std::int64_t kCycleOrigin = COleDateTime::SerialDay(2011, 3, 10); // 甲子 day
// Solar months counted from January 1 AD; 立春 2011 opens 庚寅, index 26 of the sixty.
constexpr int kSolarMonthOrigin = 2011 * 12 + 1;
constexpr int kSolarMonthOriginCycle = 26;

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

// Day of the month on which the 节 of that Gregorian month falls.
int JieDay(int year, int month)
{
    return static_cast<int>(kJieDays[year - kLunarTableFirstYear] >> (4 * (month - 1)) & 0xf);
}

std::int64_t NewYearDay(int year)
{
    return COleDateTime::SerialDay(year, 1, 1) + (kLunarYears[year - kLunarTableFirstYear] >> 17);
}

} // namespace

const COleDateTime &LunarDate::FirstDate()
{
    static const COleDateTime d(1901, 1, 1);
    return d;
}

const COleDateTime &LunarDate::LastDate()
{
    static const COleDateTime d(2100, 12, 31, 23, 59, 59);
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
    // On the numbers themselves, so that a value that is not a number fails too (the date's own
    // operators, built on <, would let it through): the tables are indexed by year.
    const double value = date.Linear();
    if (!date.IsValid() || !(value >= FirstDate().Linear() && value <= LastDate().Linear()))
        return false;

    m_year = date.GetYear();
    m_month = date.GetMonth();
    m_day = date.GetDay();
    const std::int64_t day = date.DayNumber(); // from here on the date at 00:00

    // Solar months and years begin at 00:00 of their 节 days; the year at 立春.
    const bool beforeJie = m_day < JieDay(m_year, m_month);
    const int solarMonth = m_year * 12 + m_month - 1 - (beforeJie ? 1 : 0);
    const int month = Mod(solarMonth - kSolarMonthOrigin + kSolarMonthOriginCycle, 60);
    m_month_ganzhi = CycleName(month);
    m_month_zhi = BranchName(month % 12);
    const int solarYear = m_month > 2 || (m_month == 2 && !beforeJie) ? m_year : m_year - 1;
    m_year_ganzhi = CycleName(Mod(solarYear - 4, 60)); // 1984 was 甲子

    // The lunar year holding the day, then its months in order, a leap month in its own slot.
    int lunarYear = m_year;
    if (day < NewYearDay(lunarYear))
        --lunarYear;
    const std::uint32_t entry = kLunarYears[lunarYear - kLunarTableFirstYear];
    const int leap = static_cast<int>(entry >> 13 & 0xf);
    std::int64_t offset = day - NewYearDay(lunarYear);
    int slot = 0;
    for (const int last = leap != 0 ? 12 : 11; slot < last; ++slot) {
        const int length = entry >> slot & 1 ? 30 : 29;
        if (offset < length)
            break;
        offset -= length;
    }
    const bool isLeap = leap != 0 && slot == leap;
    m_nongli_month = leap != 0 && slot >= leap ? slot : slot + 1;
    m_nongli_day = static_cast<int>(offset) + 1;
    m_month_name = (isLeap ? "闰" : "") + MonthName(m_nongli_month);
    m_day_name = DayName(m_nongli_day);

    const std::int64_t d = day - kCycleOrigin;
    m_day_gan = StemName(Mod(d, 10));
    m_day_zhi = BranchName(Mod(d, 12));
    m_day_ganzhi = m_day_gan + m_day_zhi;
    return true;
}

std::string DateHeaderText(const COleDateTime &date, const LunarDate &calendar)
{
    return "拟测日期  " + SolarDateText(date) + "  " + LunarDateText(calendar);
}

std::string SolarDateText(const COleDateTime &date)
{
    return "阳历:" + std::to_string(date.GetYear()) + "-" + std::to_string(date.GetMonth()) + "-" +
           std::to_string(date.GetDay());
}

std::string LunarDateText(const LunarDate &calendar)
{
    return "阴历:" + calendar.m_month_name + "月" + calendar.m_day_name + "  " + calendar.m_year_ganzhi + "年" +
           calendar.m_month_ganzhi + "月" + calendar.m_day_ganzhi + "日";
}

} // namespace tanvel
