/*
 * Turns local date fields into a seed through std::mktime, which reads them in the machine's time
 * zone.
 */
#include "casting/CastRandom.h"

#include <ctime>

namespace tanvel {

std::uint32_t CCastRandom::SecondsSince1970(const COleDateTime &local)
{
    std::tm tm{};
    tm.tm_year = local.GetYear() - 1900;
    tm.tm_mon = local.GetMonth() - 1;
    tm.tm_mday = local.GetDay();
    tm.tm_hour = local.GetHour();
    tm.tm_min = local.GetMinute();
    tm.tm_sec = local.GetSecond();
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // A failed conversion (-1) or a pre-1970 time gives 0.
    return t < 0 ? 0u : static_cast<std::uint32_t>(t);
}

} // namespace tanvel
