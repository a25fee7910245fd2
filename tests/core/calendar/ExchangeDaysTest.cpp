// The exchanges' calendar: the compiled table read back day by day against its readable source,
// the trading days per year against the published counts, and what the calendar says beyond its
// table and after an index file has shown the days it was unsure of.

#include "calendar/COleDateTime.h"
#include "calendar/ExchangeDays.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using tanvel::CalendarEvidence;
using tanvel::COleDateTime;
using tanvel::DayKind;
using tanvel::ExchangeDays;

namespace {

int Ymd(std::int64_t serial)
{
    const COleDateTime d(static_cast<double>(serial));
    return d.GetYear() * 10000 + d.GetMonth() * 100 + d.GetDay();
}

std::int64_t Serial(int ymd)
{
    return COleDateTime::SerialDay(ymd / 10000, ymd / 100 % 100, ymd % 100);
}

int ParseDate(const std::string &text)
{
    return std::stoi(text.substr(0, 4)) * 10000 + std::stoi(text.substr(5, 2)) * 100 + std::stoi(text.substr(8, 2));
}

struct SourceLine {
    int first, last;
    std::string reason;
    bool sure;
};

// The readable table, read here on its own terms rather than through the generator.
std::vector<SourceLine> ReadSource(int &spanFirst, int &spanLast)
{
    std::ifstream in(TANVEL_CLOSURE_TABLE);
    EXPECT_TRUE(in.is_open());
    std::vector<SourceLine> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');)
            f.push_back(field);
        if (f[0] == "span") {
            spanFirst = ParseDate(f[1]);
            spanLast = ParseDate(f[2]);
            continue;
        }
        lines.push_back({ParseDate(f[0]), ParseDate(f[1]), f[2], f[3] == "确定"});
    }
    return lines;
}

int TradingDays(const ExchangeDays &days, int year)
{
    int count = 0;
    for (auto n = Serial(year * 10000 + 101); n <= Serial(year * 10000 + 1231); ++n)
        count += days.Kind(Ymd(n)) == DayKind::Trading ? 1 : 0;
    return count;
}

} // namespace

TEST(ExchangeDaysTest, TableSaysWhatItsSourceSaysOnEveryDay)
{
    int spanFirst = 0, spanLast = 0;
    const std::vector<SourceLine> source = ReadSource(spanFirst, spanLast);
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(ExchangeDays::TableFirst(), spanFirst);
    EXPECT_EQ(ExchangeDays::TableLast(), spanLast);
    std::map<int, const SourceLine *> closed;
    for (const SourceLine &l : source)
        for (auto n = Serial(l.first); n <= Serial(l.last); ++n)
            closed[Ymd(n)] = &l;
    const ExchangeDays &table = ExchangeDays::Table();
    for (auto n = Serial(spanFirst); n <= Serial(spanLast); ++n) {
        const int ymd = Ymd(n);
        const COleDateTime date(static_cast<double>(n));
        const bool weekend = date.GetDayOfWeek() == 1 || date.GetDayOfWeek() == 7;
        const auto it = closed.find(ymd);
        const DayKind expected = weekend               ? DayKind::Weekend
                                 : it == closed.end()  ? DayKind::Trading
                                 : it->second->sure    ? DayKind::Closed
                                                       : DayKind::MaybeClosed;
        ASSERT_EQ(table.Kind(ymd), expected) << ymd;
        if (expected == DayKind::Closed || expected == DayKind::MaybeClosed) {
            EXPECT_NE(table.Reason(ymd).find(it->second->reason), std::string::npos) << ymd;
        }
    }
}

TEST(ExchangeDaysTest, TradingDaysPerYearMatchThePublishedCounts)
{
    const std::map<int, int> published = {
        {2004, 243}, {2007, 242}, {2008, 246}, {2009, 244}, {2010, 242}, {2011, 244}, {2012, 243},
        {2013, 238}, {2014, 245}, {2015, 244}, {2016, 244}, {2017, 244}, {2018, 243}, {2019, 244},
        {2020, 243}, {2021, 243}, {2022, 242}, {2023, 242}, {2024, 242}, {2025, 243},
    };
    for (const auto &[year, count] : published)
        EXPECT_EQ(TradingDays(ExchangeDays::Table(), year), count) << year;
}

TEST(ExchangeDaysTest, KnownClosuresAndTheirReasons)
{
    const ExchangeDays &t = ExchangeDays::Table();
    const struct {
        int ymd;
        DayKind kind;
        const char *reason;
    } cases[] = {
        {20240208, DayKind::Trading, ""},
        {20240209, DayKind::Closed, "春节（除夕休市）。"},  // the exchanges' own closure, not a holiday
        {20240219, DayKind::Trading, ""},
        {20030509, DayKind::Closed, "劳动节（交易所延长休市）。"},
        {20150903, DayKind::Closed, "抗战胜利70周年纪念日休市。"},
        {19991231, DayKind::Closed, "迎接2000年休市。"},
        {20200131, DayKind::Closed, "春节休市。"},
        {19960226, DayKind::MaybeClosed, "可能是春节休市：交易所那年的休市日期无从确定。"},
        {20240210, DayKind::Weekend, ""},
        // Beyond the table: the fixed holidays are sure, the days around the moving ones are not.
        {20270101, DayKind::Closed, "元旦休市。"},
        {20270208, DayKind::Closed, "春节休市。"}, // 初三
        {20270210, DayKind::MaybeClosed, "可能是春节休市：这一年的休市安排本程序还不知道。"},
        {20270310, DayKind::Trading, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(t.Kind(c.ymd), c.kind) << c.ymd;
        EXPECT_EQ(t.Reason(c.ymd), c.reason) << c.ymd;
    }
}

TEST(ExchangeDaysTest, MissingAndUncertainDaysBetweenTwoRows)
{
    const ExchangeDays &t = ExchangeDays::Table();
    const struct {
        int from, to, missing, uncertain;
    } cases[] = {
        {20240208, 20240219, 0, 0},               // 春节 2024 with its 除夕
        {20240207, 20240219, 20240208, 0},        // the last day before it left out
        {20240208, 20240220, 20240219, 0},        // the first day after it left out
        {20030430, 20030512, 0, 0},               // the long 劳动节 of 2003
        {20231229, 20240103, 20240102, 0},        // 元旦 2024 was one day
        {19960215, 19960304, 0, 19960216},        // the early 春节 closures are not known for sure
        {20270205, 20270215, 0, 0},               // beyond the table the window rule bridges them
        {20270305, 20270310, 20270308, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(t.FirstMissingTradingDay(c.from, c.to), c.missing) << c.from << "-" << c.to;
        EXPECT_EQ(t.FirstUncertainDay(c.from, c.to), c.uncertain) << c.from << "-" << c.to;
    }
}

TEST(ExchangeDaysTest, AnIndexSettlesTheDaysTheTableLeavesOpen)
{
    // An index of 1996 around 春节: rows up to 02-15 and from 03-04, and one on 02-16.
    std::vector<int> days = {19960212, 19960213, 19960214, 19960215, 19960216, 19960304, 19960305};
    ExchangeDays calendar;
    const std::vector<CalendarEvidence> evidence = calendar.EvidenceFromIndex(days);
    // Only the weekdays the table is unsure of: 02-16 (open), 02-22 … 03-01 (seven, closed).
    ASSERT_EQ(evidence.size(), 8u);
    EXPECT_EQ(evidence.front(), (CalendarEvidence{19960216, true}));
    EXPECT_EQ(evidence.back(), (CalendarEvidence{19960301, false}));
    calendar.Learn(evidence);
    EXPECT_EQ(calendar.Kind(19960216), DayKind::Trading);
    EXPECT_EQ(calendar.Kind(19960226), DayKind::Closed);
    EXPECT_EQ(calendar.Reason(19960226), "以前导入的指数行情中没有这一天：交易所休市。");
    EXPECT_EQ(calendar.FirstUncertainDay(19960216, 19960304), 0);
    // The table itself is untouched.
    EXPECT_EQ(ExchangeDays::Table().Kind(19960226), DayKind::MaybeClosed);

    // A later index's word on a day replaces the earlier one.
    calendar.Learn({{19960226, true}});
    EXPECT_EQ(calendar.Kind(19960226), DayKind::Trading);
    EXPECT_EQ(calendar.Evidence().size(), 8u);
}
