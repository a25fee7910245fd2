#pragma once

// Which weekdays the Shanghai and Shenzhen exchanges may be closed on. Their holiday calendar is
// set year by year (the days around 春节, 清明, 端午, 中秋 and the May and October holidays move),
// so the program knows only what every year shares: the days they always close, and the stretch
// around each holiday in which a closed weekday is no surprise.

#include <string>

namespace tanvel {

// "星期六不是交易日。" / "星期日不是交易日。" for a weekend day (yyyymmdd), else empty.
std::string WeekendReason(int ymd);

// Why a weekday is no trading day for certain (元旦, 劳动节, 国庆节, the first three days of the
// lunar year); empty when it may be one.
std::string HolidayReason(int ymd);

// True for a weekday in the stretch around a holiday (or a day the exchanges closed once), where a
// day missing from a price file may be a holiday rather than a row left out. True also for a day
// outside the calendar's span, which cannot be judged.
bool MayBeHoliday(int ymd);

// The first weekday strictly between two days (yyyymmdd) that cannot be a holiday: a price file
// without it has a row missing. 0 when there is none.
int FirstMissingTradingDay(int from, int to);

} // namespace tanvel
