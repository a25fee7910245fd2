#pragma once

// The date-time value used wherever the program handles a date: an OLE Automation date (days
// since 1899-12-30 00:00 as a double, the fraction being the time of day) with a validity status.
// The database stores this value unchanged, so its encoding is kept exactly, including the odd
// one for times before 1899-12-30 (-1.25 is 1899-12-29 06:00: the fraction counts forwards).

#include <cstdint>

namespace tanvel {

class COleDateTime {
public:
    enum class Status { valid, invalid };

    // The zero date, 1899-12-30 00:00, valid.
    COleDateTime() = default;
    explicit COleDateTime(double oleDate, Status status = Status::valid);
    // Invalid (value 0) unless 100 <= year <= 9999 and every other component is in its range.
    COleDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    double m_dt = 0.0;
    Status m_status = Status::valid;

    bool IsValid() const { return m_status == Status::valid; }

    // Components, rounded to the nearest second as the value is stored with double precision.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday .. 7 = Saturday
    // The date as yyyymmdd, in one conversion where the three above take one each.
    int GetYmd() const;

    // The same day at 00:00.
    COleDateTime DateOnly() const;
    // Whole days since 1899-12-30 of the date part; negative before it.
    std::int64_t DayNumber() const;
    // Days (with fraction) on a linear scale, whatever the sign of the OLE value.
    double Linear() const;
    static COleDateTime FromLinear(double days);

    // Serial day of a Gregorian date (0 = 1899-12-30); no range check.
    static constexpr std::int64_t SerialDay(int year, int month, int day)
    {
        // Days from civil, after H. Hinnant, "chrono-Compatible Low-Level Date Algorithms".
        const std::int64_t y = year - (month <= 2 ? 1 : 0);
        const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
        const std::int64_t yoe = y - era * 400;                                          // [0, 399]
        const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1; // [0, 365]
        const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;                  // [0, 146096]
        return era * 146097 + doe - 719468 + 25569;
    }
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    friend bool operator==(const COleDateTime &a, const COleDateTime &b) { return a.Linear() == b.Linear(); }
    friend bool operator<(const COleDateTime &a, const COleDateTime &b) { return a.Linear() < b.Linear(); }
    friend bool operator>(const COleDateTime &a, const COleDateTime &b) { return b < a; }
    friend bool operator<=(const COleDateTime &a, const COleDateTime &b) { return !(b < a); }
    friend bool operator>=(const COleDateTime &a, const COleDateTime &b) { return !(a < b); }
    // The difference in days, with fraction.
    friend double operator-(const COleDateTime &a, const COleDateTime &b) { return a.Linear() - b.Linear(); }

private:
    struct Parts {
        int year, month, day, hour, minute, second;
    };
    Parts Split() const;
};

static_assert(COleDateTime::SerialDay(1899, 12, 30) == 0);
static_assert(COleDateTime::SerialDay(1970, 1, 1) == 25569);

} // namespace tanvel
