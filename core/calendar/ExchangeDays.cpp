#include "calendar/ExchangeDays.h"

#include "calendar/COleDateTime.h"
#include "calendar/LunarDate.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tanvel {

namespace {

COleDateTime DateOf(int ymd)
{
    return COleDateTime(ymd / 10000, ymd / 100 % 100, ymd % 100);
}

int YmdOf(const COleDateTime &date)
{
    return date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay();
}

bool IsWeekend(const COleDateTime &date)
{
    const int weekday = date.GetDayOfWeek();
    return weekday == 1 || weekday == 7;
}

// Closures outside the yearly holidays: 香港回归, 澳门回归, the millennium's last day, the 2015
// parade.
constexpr std::array<int, 5> kOneOffClosures = {19970701, 19991220, 19991231, 20150903, 20150904};

} // namespace

std::string WeekendReason(int ymd)
{
    const int weekday = DateOf(ymd).GetDayOfWeek();
    return weekday == 1 ? "星期日不是交易日。" : weekday == 7 ? "星期六不是交易日。" : std::string();
}

std::string HolidayReason(int ymd)
{
    const int md = ymd % 10000;
    if (md == 101)
        return "元旦休市。";
    if (md == 501)
        return "劳动节休市。";
    if (md >= 1001 && md <= 1003)
        return "国庆节休市。";
    LunarDate lunar;
    if (lunar.SetSolarDate(DateOf(ymd)) && lunar.m_nongli_month == 1 && lunar.m_nongli_day <= 3 &&
        lunar.m_month_name.find("闰") == std::string::npos)
        return "春节休市。";
    return {};
}

bool MayBeHoliday(int ymd)
{
    const int md = ymd % 10000;
    if (md >= 1229 || md <= 103     // 元旦, with the days moved next to it
        || (md >= 401 && md <= 408) // 清明
        || (md >= 428 && md <= 508) // 劳动节
        || (md >= 1001 && md <= 1008) // 国庆节 (中秋 next to it is reckoned below)
        || std::binary_search(kOneOffClosures.begin(), kOneOffClosures.end(), ymd))
        return true;
    LunarDate lunar;
    if (!lunar.SetSolarDate(DateOf(ymd)))
        return true;
    if (lunar.m_month_name.find("闰") != std::string::npos)
        return false;
    const int m = lunar.m_nongli_month, d = lunar.m_nongli_day;
    return (m == 12 && d >= 24) || (m == 1 && d <= 10) // 春节
           || (m == 5 && d >= 2 && d <= 8)              // 端午
           || (m == 8 && d >= 12 && d <= 18);           // 中秋
}

int FirstMissingTradingDay(int from, int to)
{
    const auto serial = [](int ymd) { return COleDateTime::SerialDay(ymd / 10000, ymd / 100 % 100, ymd % 100); };
    for (std::int64_t n = serial(from) + 1; n < serial(to); ++n) {
        const COleDateTime day(static_cast<double>(n));
        const int ymd = YmdOf(day);
        if (!IsWeekend(day) && !MayBeHoliday(ymd))
            return ymd;
    }
    return 0;
}

} // namespace tanvel
