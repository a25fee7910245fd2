/*
 * Converts between OLE date values and calendar components. A value is first mapped to a linear
 * day scale, then rounded to whole seconds with its range clamped, then split into a day count and
 * seconds of the day. The day count feeds the civil-from-days algorithm. Construction from
 * components goes the other way through SerialDay and FromLinear, so a date before 1899-12-30 is
 * stored in the OLE encoding.
 */
#include "calendar/COleDateTime.h"

#include <cmath>

namespace tanvel {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Division rounding towards minus infinity, so a time before the zero date falls in the day
// before: -90000 / 86400 gives -2, not -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Whole seconds of a linear day value. Values come from the database unchecked, so anything past
// the years 100..9999 (or NaN) is held at the span's edge: the arithmetic below must not overflow.
std::int64_t SecondsOf(double linear)
{
    constexpr double kFirst = -657435.0; // before 0100-01-01
    constexpr double kLast = 2958466.0;  // 10000-01-01
    // NaN fails every comparison, so it is caught by this branch and set to the zero date.
    if (!(linear >= kFirst))
        linear = std::isnan(linear) ? 0.0 : kFirst;
    else if (linear > kLast)
        linear = kLast;
    return static_cast<std::int64_t>(std::llround(linear * kSecondsPerDay));
}

} // namespace

// An out-of-span value is still kept in m_dt but marked invalid; NaN fails the test too.
COleDateTime::COleDateTime(double oleDate, Status status)
    : m_dt(oleDate), m_status(status)
{
    // The span of years 100..9999, outside which no component is meaningful.
    if (!(oleDate >= -657434.0 && oleDate < 2958466.0))
        m_status = Status::invalid;
}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const bool ok = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                    day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
                    minute <= 59 && second >= 0 && second <= 59;
    if (!ok) {
        m_status = Status::invalid;
        return;
    }
    // The time of day becomes a fraction: 12:00 adds 43200 / 86400 = 0.5. FromLinear then puts a
    // negative day into the OLE encoding.
    const double days = static_cast<double>(SerialDay(year, month, day));
    *this = FromLinear(days + (hour * 3600 + minute * 60 + second) / static_cast<double>(kSecondsPerDay));
}

bool COleDateTime::IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int COleDateTime::DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// For a negative OLE value the integer part counts days back and the fraction counts forwards:
// -1.25 becomes -1 + 0.25 = -0.75 on the linear scale, that is, 1899-12-29 06:00.
double COleDateTime::Linear() const
{
    if (m_dt >= 0)
        return m_dt;
    const double whole = std::trunc(m_dt);
    return whole + std::fabs(m_dt - whole);
}

// The inverse of Linear: -0.75 floors to -1 with fraction 0.25, giving -1 - 0.25 = -1.25. A whole
// negative day is kept as it is.
COleDateTime COleDateTime::FromLinear(double days)
{
    if (days >= 0)
        return COleDateTime(days);
    const double whole = std::floor(days);
    const double frac = days - whole;
    return COleDateTime(frac == 0 ? whole : whole - frac);
}

// Rounding to the second comes before splitting, so 23:59:59.6 becomes 00:00:00 of the next day.
COleDateTime::Parts COleDateTime::Split() const
{
    const std::int64_t seconds = SecondsOf(Linear());
    const std::int64_t day = FloorDiv(seconds, kSecondsPerDay);
    const std::int64_t sod = seconds - day * kSecondsPerDay; // [0, 86399]

    // Civil from days, after H. Hinnant (inverse of SerialDay).
    const std::int64_t z = day - 25569 + 719468;
    // Floor division for negative day counts, so each era is a whole 400-year cycle.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;                                   // [0, 146096]
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // [0, 399]
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);            // [0, 365]
    const std::int64_t mp = (5 * doy + 2) / 153;                                 // [0, 11]
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Months are counted from March, so January and February belong to the following year, as the
    // next line adds.
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    return {y, m, d, static_cast<int>(sod / 3600), static_cast<int>(sod / 60 % 60), static_cast<int>(sod % 60)};
}

int COleDateTime::GetYear() const { return Split().year; }
int COleDateTime::GetMonth() const { return Split().month; }
int COleDateTime::GetDay() const { return Split().day; }
int COleDateTime::GetHour() const { return Split().hour; }

int COleDateTime::GetYmd() const
{
    const Parts p = Split();
    return p.year * 10000 + p.month * 100 + p.day;
}
int COleDateTime::GetMinute() const { return Split().minute; }
int COleDateTime::GetSecond() const { return Split().second; }

std::int64_t COleDateTime::DayNumber() const
{
    const std::int64_t seconds = SecondsOf(Linear());
    return FloorDiv(seconds, kSecondsPerDay);
}

// DayNumber 0 gives (0 + 13) % 7 + 1 = 7, Saturday. For -1, the remainder is -1, so (-1 + 13) % 7
// + 1 = 6, Friday; the added 7 keeps a negative remainder from going below zero.
int COleDateTime::GetDayOfWeek() const
{
    // 1899-12-30 was a Saturday.
    return static_cast<int>((DayNumber() % 7 + 7 + 6) % 7) + 1;
}

COleDateTime COleDateTime::DateOnly() const
{
    // FromLinear of a whole day gives the OLE value of that midnight. The status is copied so that
    // an invalid date stays invalid.
    COleDateTime d = FromLinear(static_cast<double>(DayNumber()));
    d.m_status = m_status;
    return d;
}

} // namespace tanvel
