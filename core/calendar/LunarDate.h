#pragma once

// The target date in the traditional reckoning: lunar month and day (with leap months) and the
// stem-branch names of the year, the solar month and the day, by the official rules in Beijing
// time (its local time before 1929, as the almanacs of those years used). Works from 1901-01-01
// to the end of 2100 from a table computed at build time (LunarTable.h); nothing astronomical is
// computed at run time.

#include "calendar/COleDateTime.h"

#include <string>

namespace tanvel {

class LunarDate {
public:
    LunarDate() = default;
    virtual ~LunarDate() = default;

    // Converts the date and returns true. A date outside the span (or an invalid value) changes
    // nothing and returns false; the caller then shows "日期超出范围！".
    bool SetSolarDate(const COleDateTime &date);

    static const COleDateTime &FirstDate(); // 1901-01-01 00:00
    static const COleDateTime &LastDate();  // 2100-12-31 23:59:59
    static constexpr const char *kOutOfRangeText = "日期超出范围！";

    // Names: stem 0..9, branch 0..11, sixty-cycle 0..59, month 1..12, day 1..30; empty otherwise.
    static std::string StemName(int index);
    static std::string BranchName(int index);
    static std::string CycleName(int index);
    static std::string MonthName(int month);
    static std::string DayName(int day);

    int m_nongli_month = 0;
    int m_nongli_day = 0;
    std::string m_month_name;
    std::string m_day_name;
    std::string m_year_ganzhi;
    std::string m_month_ganzhi;
    std::string m_day_ganzhi;
    std::string m_month_zhi;
    std::string m_day_zhi;
    std::string m_day_gan;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
};

// The main window's date header for a target date and its conversion:
// "拟测日期  阳历:2011-10-4  阴历:九月初八  辛卯年丁酉月壬辰日", made of its two halves.
std::string DateHeaderText(const COleDateTime &date, const LunarDate &calendar);
std::string SolarDateText(const COleDateTime &date);    // "阳历:2011-10-4"
std::string LunarDateText(const LunarDate &calendar);   // "阴历:九月初八  辛卯年丁酉月壬辰日"

} // namespace tanvel
