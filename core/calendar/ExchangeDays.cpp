/*
 * Classifies each day as weekend, trading, closed or maybe closed for the exchanges. Kind checks
 * weekends first, then days learned from imported index data, then the generated closure table.
 * Outside the table's span it falls back to fixed-date holidays, which are sure closures, and to
 * stretches around moving holidays, which are only possible ones. Reason follows the same order to
 * give the text for a day. Learned evidence is kept sorted by date with one entry per day, which
 * the binary search in Learned needs.
 */
#include "calendar/ExchangeDays.h"

#include "calendar/ClosureTable.h"
#include "calendar/COleDateTime.h"
#include "calendar/LunarDate.h"

#include <algorithm>
#include <cstdint>

namespace tanvel {

namespace {

// Dates travel as yyyymmdd integers: 20240105 splits into 2024, 1 and 5.
std::int64_t Serial(int ymd)
{
    return COleDateTime::SerialDay(ymd / 10000, ymd / 100 % 100, ymd % 100);
}

int YmdOf(std::int64_t serial)
{
    const COleDateTime date(static_cast<double>(serial));
    return date.GetYmd();
}

bool IsWeekend(int ymd)
{
    const int weekday = COleDateTime(ymd / 10000, ymd / 100 % 100, ymd % 100).GetDayOfWeek();
    return weekday == 1 || weekday == 7;
}

// Adds 休市 only when the reason lacks it, and always ends with the Chinese full stop.
std::string ClosedText(const std::string &reason)
{
    return reason.find("休市") == std::string::npos ? reason + "休市。" : reason + "。";
}

// Beyond the table: the holidays on fixed days, 元旦, 劳动节, 国庆节 and the first three days of
// the lunar year.
std::string FixedHoliday(int ymd)
{
    const int md = ymd % 10000;
    if (md == 101)
        return "元旦";
    if (md == 501)
        return "劳动节";
    if (md >= 1001 && md <= 1003)
        return "国庆节";
    // The first three days of the first lunar month count; a month whose name holds 闰 is skipped.
    LunarDate lunar;
    if (lunar.SetSolarDate(COleDateTime(ymd / 10000, ymd / 100 % 100, ymd % 100)) && lunar.m_nongli_month == 1 &&
        lunar.m_nongli_day <= 3 && lunar.m_month_name.find("闰") == std::string::npos)
        return "春节";
    return {};
}

// Beyond the table: the stretch around a holiday whose days move from year to year; its name.
std::string NearHoliday(int ymd)
{
    const int md = ymd % 10000;
    // Wraps the year's end: 12-29 through 01-03.
    if (md >= 1229 || md <= 103)
        return "元旦";
    if (md >= 401 && md <= 408)
        return "清明";
    if (md >= 428 && md <= 508)
        return "劳动节";
    if (md >= 1001 && md <= 1008)
        return "国庆节";
    LunarDate lunar;
    // A date the lunar conversion rejects is reported as a possible holiday rather than as a
    // trading day.
    if (!lunar.SetSolarDate(COleDateTime(ymd / 10000, ymd / 100 % 100, ymd % 100)))
        return "节假日";
    if (lunar.m_month_name.find("闰") != std::string::npos)
        return {};
    const int m = lunar.m_nongli_month, d = lunar.m_nongli_day;
    if ((m == 12 && d >= 24) || (m == 1 && d <= 10))
        return "春节";
    if (m == 5 && d >= 2 && d <= 8)
        return "端午";
    if (m == 8 && d >= 12 && d <= 18)
        return "中秋";
    return {};
}

} // namespace

const ExchangeDays &ExchangeDays::Table()
{
    static const ExchangeDays table;
    return table;
}

int ExchangeDays::TableFirst()
{
    return kClosureSpanFirst;
}

int ExchangeDays::TableLast()
{
    return kClosureSpanLast;
}

DayKind ExchangeDays::TableKind(int ymd, std::string *reason) const
{
    if (ymd >= kClosureSpanFirst && ymd <= kClosureSpanLast) {
        const ClosureRun *end = kClosureRuns + kClosureRunCount;
        // The runs are in date order and do not overlap, so this finds the only run that can hold
        // ymd: the first whose last day is not before it. For a run 20240209..20240217, the day
        // 20240212 finds it and is closed. For 20240220 the next run starts later, so that day is
        // trading.
        const ClosureRun *run =
            std::lower_bound(kClosureRuns, end, ymd, [](const ClosureRun &r, int day) { return r.last < day; });
        if (run == end || run->first > ymd)
            return DayKind::Trading;
        if (reason)
            *reason = run->sure ? ClosedText(kClosureReasons[run->reason])
                                : "可能是" + std::string(kClosureReasons[run->reason]) +
                                      "休市：交易所那年的休市日期无从确定。";
        return run->sure ? DayKind::Closed : DayKind::MaybeClosed;
    }
    if (std::string fixed = FixedHoliday(ymd); !fixed.empty()) {
        if (reason)
            *reason = ClosedText(fixed);
        return DayKind::Closed;
    }
    if (std::string near = NearHoliday(ymd); !near.empty()) {
        if (reason)
            *reason = "可能是" + near + "休市：这一年的休市安排本程序还不知道。";
        return DayKind::MaybeClosed;
    }
    return DayKind::Trading;
}

const CalendarEvidence *ExchangeDays::Learned(int ymd) const
{
    const auto it = std::lower_bound(m_evidence.begin(), m_evidence.end(), ymd,
                                     [](const CalendarEvidence &e, int day) { return e.ymd < day; });
    return it != m_evidence.end() && it->ymd == ymd ? &*it : nullptr;
}

// Learned evidence outranks the table, and weekends outrank both.
DayKind ExchangeDays::Kind(int ymd) const
{
    if (IsWeekend(ymd))
        return DayKind::Weekend;
    if (const CalendarEvidence *e = Learned(ymd))
        return e->open ? DayKind::Trading : DayKind::Closed;
    return TableKind(ymd, nullptr);
}

std::string ExchangeDays::Reason(int ymd) const
{
    if (IsWeekend(ymd))
        return {};
    if (const CalendarEvidence *e = Learned(ymd))
        return e->open ? std::string() : "以前导入的指数行情中没有这一天：交易所休市。";
    std::string reason;
    TableKind(ymd, &reason);
    return reason;
}

// Days strictly between from and to are checked, with both ends excluded; 0 means there is none.
// From 20240105 (Friday) to 20240108 (Monday) only the weekend is checked, so the result is 0.
int ExchangeDays::FirstMissingTradingDay(int from, int to) const
{
    for (std::int64_t n = Serial(from) + 1; n < Serial(to); ++n) {
        const int ymd = YmdOf(n);
        if (Kind(ymd) == DayKind::Trading)
            return ymd;
    }
    return 0;
}

int ExchangeDays::FirstUncertainDay(int from, int to) const
{
    for (std::int64_t n = Serial(from) + 1; n < Serial(to); ++n) {
        const int ymd = YmdOf(n);
        // Only days within the table's span are reported, so the near-holiday guesses beyond it
        // never are.
        if (ymd >= kClosureSpanFirst && ymd <= kClosureSpanLast && Kind(ymd) == DayKind::MaybeClosed)
            return ymd;
    }
    return 0;
}

void ExchangeDays::Learn(const std::vector<CalendarEvidence> &evidence)
{
    // The newer word on a day first, so that the stable sort and unique keep it.
    std::vector<CalendarEvidence> all(evidence.rbegin(), evidence.rend());
    all.insert(all.end(), m_evidence.begin(), m_evidence.end());
    // The stable sort keeps newer entries ahead of older ones on the same day, and unique keeps
    // the first of each run. So a new list replaces earlier evidence for a day. Within one list
    // the last entry for a day wins, since that list was reversed.
    std::stable_sort(all.begin(), all.end(),
                     [](const CalendarEvidence &a, const CalendarEvidence &b) { return a.ymd < b.ymd; });
    all.erase(std::unique(all.begin(), all.end(),
                          [](const CalendarEvidence &a, const CalendarEvidence &b) { return a.ymd == b.ymd; }),
              all.end());
    m_evidence = std::move(all);
}

// days must be ascending: one index walks through them while every calendar day from the first to
// the last is stepped through. A table day that is maybe closed becomes open evidence if the index
// has a row for it, and closed evidence if it does not.
std::vector<CalendarEvidence> ExchangeDays::EvidenceFromIndex(const std::vector<int> &days) const
{
    std::vector<CalendarEvidence> evidence;
    if (days.empty())
        return evidence;
    std::size_t next = 0;
    for (std::int64_t n = Serial(days.front()); n <= Serial(days.back()); ++n) {
        const int ymd = YmdOf(n);
        while (next < days.size() && days[next] < ymd)
            ++next;
        const bool has = next < days.size() && days[next] == ymd;
        // Only what the table leaves open: a row on a day known closed is the file's fault, and a
        // known trading day without a row is a row left out.
        if (TableKind(ymd, nullptr) == DayKind::MaybeClosed && !IsWeekend(ymd))
            evidence.push_back({ymd, has});
    }
    return evidence;
}

std::string WeekendReason(int ymd)
{
    // GetDayOfWeek gives 1 for Sunday and 7 for Saturday; a weekday gets an empty reason.
    const int weekday = COleDateTime(ymd / 10000, ymd / 100 % 100, ymd % 100).GetDayOfWeek();
    return weekday == 1 ? "星期日不是交易日。" : weekday == 7 ? "星期六不是交易日。" : std::string();
}

} // namespace tanvel
