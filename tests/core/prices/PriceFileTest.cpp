#include "base/GbkText.h"
#include "prices/PriceFile.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

using namespace tanvel;

namespace {

constexpr auto Change = PriceDayState::Change;
constexpr auto NoValue = PriceDayState::NoValue;
constexpr auto Suspended = PriceDayState::Suspended;
constexpr auto ExRights = PriceDayState::ExRights;
constexpr auto FromCloses = PriceDayState::FromCloses;
constexpr auto Unknown = PriceAdjustment::Unknown;
constexpr auto Unadjusted = PriceAdjustment::Unadjusted;
constexpr auto Adjusted = PriceAdjustment::Adjusted;
constexpr auto Column = ChangeSource::ChangeColumn;
constexpr auto PreviousClose = ChangeSource::PreviousCloseColumn;
constexpr auto PreviousRow = ChangeSource::PreviousRow;
constexpr auto None = ChangeSource::None;

struct Day {
    int ymd;
    PriceDayState state;
    double change = 0;
    ChangeSource source = None;
};

void ExpectDays(const PriceFileResult &r, const std::vector<Day> &days)
{
    ASSERT_EQ(r.error, PriceFileError::None) << PriceFileErrorText(r);
    ASSERT_EQ(r.days.size(), days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(days[i].ymd);
        const PriceDay &d = r.days[i];
        EXPECT_EQ(d.ymd, days[i].ymd);
        EXPECT_EQ(d.state, days[i].state) << d.reason;
        EXPECT_EQ(d.has_change, days[i].state == Change);
        if (days[i].state == Change) {
            EXPECT_NEAR(d.change, days[i].change, 5e-4);
            EXPECT_EQ(d.source, days[i].source);
            EXPECT_TRUE(d.reason.empty());
        } else if (days[i].state == FromCloses) {
            // Shown, not stored: the value waits for the word that the prices are adjusted.
            EXPECT_TRUE(d.has_computed);
            EXPECT_NEAR(d.computed, days[i].change, 5e-4);
            EXPECT_EQ(d.source, days[i].source);
            EXPECT_FALSE(d.reason.empty());
        } else {
            EXPECT_FALSE(d.reason.empty()) << "a day without a value says why";
        }
    }
}

std::string DateText(int ymd)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", ymd / 10000, ymd / 100 % 100, ymd % 100);
    return text;
}

std::string Fixture(const std::string &name)
{
    return std::string(TANVEL_TEST_DATA) + "/" + name;
}

struct Instrument {
    const char *code;
    char exchange;
    bool index;
    bool certain;
    const char *target;
};

void ExpectInstrument(const PriceInstrument &i, const Instrument &e)
{
    EXPECT_EQ(i.code, e.code);
    EXPECT_EQ(i.exchange, e.exchange);
    EXPECT_EQ(i.index, e.index);
    EXPECT_EQ(i.certain, e.certain);
    EXPECT_EQ(i.target, e.target);
}

// Files in the shapes the common sources write, each with what must come out of it: the
// ex-rights day of a 10送10 (-50.29 % from closes, -0.58 % by the file's 涨跌幅), a cash dividend
// (-3.94 % from closes, -1.94 % by the file), halted days, a null row, the first row.
TEST(PriceFile, ExportsOfTheCommonSources)
{
    const struct {
        const char *file;
        std::vector<Day> days;
        Instrument instrument;
        const char *name;
        PriceAdjustment adjustment;
    } cases[] = {
        // A broker program's unadjusted export without a change column: the ex-rights day is
        // refused, the others wait for a word the file has already given (不复权), the first day
        // has nothing to compare with.
        {"SH#600036.txt",
         {{20260706, NoValue},
          {20260707, FromCloses, 0.588235, PreviousRow},
          {20260708, FromCloses, 0.584795, PreviousRow},
          {20260709, FromCloses, 0, PreviousRow},
          {20260710, ExRights},
          {20260713, FromCloses, 0.584795, PreviousRow},
          {20260714, FromCloses, -1.162791, PreviousRow}},
         {"600036", 'H', false, true, "600036"},
         "招商银行",
         Unadjusted},
        // The same days from a data library with its own 涨跌幅: the column holds, the first row too.
        {"akshare_600036.csv",
         {{20260709, Change, 0, Column},
          {20260710, Change, -0.58, Column},
          {20260713, Change, 0.58, Column},
          {20260714, Change, -1.16, Column},
          {20260715, Change, 4.47, Column},
          {20260716, Change, -1.94, Column}},
         {"600036", 'H', false, true, "600036"},
         "",
         Unknown},
        // A data site's 上证指数 with a null row: the row and the day after it have no value; an
        // index traded nothing by its volume column and is still not halted on an unchanged close.
        {"000001.SS.csv",
         {{20260706, NoValue},
          {20260707, NoValue},
          {20260708, NoValue},
          {20260709, Change, 0, PreviousRow},
          {20260710, Change, 1.0, PreviousRow}},
         {"000001", 'H', true, true, ""},
         "",
         Adjusted},
        // A charting program's text .xls: weekdays after the dates, signed percent values, a day
        // without trades at an unchanged close (halted); no code anywhere.
        {"Table.xls",
         {{20260901, Change, 1.27, Column},
          {20260902, Change, -0.58, Column},
          {20260903, Suspended},
          {20260904, Change, 2.24, Column}},
         {"", 0, false, false, ""},
         "",
         Unknown},
        // A title naming 平安银行 by its bare code: the name makes it the Shenzhen stock.
        {"eastmoney_export.xls",
         {{20260708, Change, 1.33, Column}, {20260709, Change, -0.44, Column}},
         {"000001", 'Z', false, true, "000001"},
         "平安银行",
         Adjusted},
        // "CSV UTF-8" from a spreadsheet: byte-order mark, 2026/9/1, "0.30%", rows of bare commas.
        {"excel_csv_utf8.csv",
         {{20260901, Change, 0.30, Column}, {20260902, Change, -0.34, Column}, {20260903, Change, 0.68, Column}},
         {"", 0, false, false, ""},
         "",
         Unknown},
        // A workbook: real date cells, a title row naming the index, a second sheet left alone.
        {"sse_index.xlsx",
         {{20260901, Change, 0.30, Column}, {20260902, Change, -0.34, Column}, {20260903, Change, 0.68, Column}},
         {"000001", 'H', true, true, ""},
         "上证指数",
         Unknown},
        // A binary workbook of a ChiNext stock (±20 %): -15 % may be a day's move, -34.41 % is a
        // 10转5.
        {"cyb_300750.xls",
         {{20260706, NoValue},
          {20260707, FromCloses, -15.0, PreviousRow},
          {20260708, ExRights},
          {20260709, FromCloses, 2.0, PreviousRow}},
         {"300750", 'Z', false, true, "300750"},
         "宁德时代",
         Unadjusted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const PriceFileResult r = ReadPriceFile(Fixture(c.file));
        ExpectDays(r, c.days);
        ASSERT_EQ(r.instruments.size(), 1u);
        ExpectInstrument(r.instruments[0], c.instrument);
        EXPECT_EQ(r.instruments[0].name, c.name);
        EXPECT_EQ(r.adjustment, c.adjustment);
    }
}

TEST(PriceFile, ExRightsDayNamesTheLimitAndTheWayOut)
{
    const PriceFileResult r = ReadPriceFile(Fixture("SH#600036.txt"));
    ASSERT_EQ(r.days.size(), 7u);
    const PriceDay &day = r.days[4];
    EXPECT_EQ(day.line, 7);
    EXPECT_NE(day.reason.find("-50.29%"), std::string::npos) << day.reason;
    EXPECT_NE(day.reason.find("±10%"), std::string::npos) << day.reason;
    EXPECT_NE(day.reason.find("前复权"), std::string::npos) << day.reason;
    EXPECT_EQ(r.skipped_rows, 1) << "the footer";
}

// A long table of two codes with the same digits: 上证指数 fills the market, 平安银行 its stock;
// a halted day by the trade-status column; the first rows valued by pctChg.
TEST(PriceFile, LongTableOfSeveralCodes)
{
    const PriceFileResult r = ReadPriceFile(Fixture("history_A_stock_k_data.csv"));
    ExpectDays(r, {{20260706, Change, 0.252613, Column},
                   {20260707, Change, 0.401457, Column},
                   {20260708, Change, -0.499887, Column},
                   {20260706, Change, 0.892857, Column},
                   {20260707, Suspended},
                   {20260708, Change, 1.327434, Column}});
    ASSERT_EQ(r.instruments.size(), 2u);
    ExpectInstrument(r.instruments[0], {"000001", 'H', true, true, ""});
    ExpectInstrument(r.instruments[1], {"000001", 'Z', false, true, "000001"});
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.days[static_cast<std::size_t>(i)].instrument, i / 3);
    EXPECT_EQ(r.adjustment, Unadjusted) << "adjustflag 3; the file gives its changes all the same";
}

std::string TenRows(const std::string &header, const std::string &middle)
{
    std::string text = header + "\n";
    for (int d = 5; d <= 9; ++d)
        text += "2026-01-0" + std::to_string(d) + ",10." + std::to_string(d) + "\n";
    text += middle;
    for (int d = 12; d <= 16; ++d)
        text += "2026-01-" + std::to_string(d) + ",10." + std::to_string(d) + "\n";
    return text;
}

// Where a day's change comes from, and what breaks the chain of closes.
TEST(PriceFile, ChangesAndTheirChain)
{
    const struct {
        const char *name;
        std::string text;
        std::vector<Day> days;
    } cases[] = {
        {"a gap longer than any holiday, or a weekday left out far from one; the Spring Festival's is no gap",
         "date,close\n2026-01-05,10\n2026-01-26,10.2\n2026-01-27,10.3\n2026-01-29,10.3\n2026-01-30,10.4\n"
         "2026-02-13,10.3\n2026-02-24,10.4\n",
         {{20260105, NoValue},
          {20260126, NoValue},
          {20260127, Change, 0.980392, PreviousRow},
          {20260129, NoValue},
          {20260130, Change, 0.970874, PreviousRow},
          {20260213, NoValue},
          {20260224, Change, 0.970874, PreviousRow}}},
        {"weekdays the exchanges close around the holidays that move keep the chain",
         "date,close\n2026-04-03,10\n2026-04-07,10.1\n"     // 清明, Monday 04-06
         "2026-04-08,10.1\n2026-04-09,10.2\n",             // Wednesday 04-08 then Thursday: no holiday
         {{20260403, NoValue},
          {20260407, Change, 1.0, PreviousRow},
          {20260408, Change, 0, PreviousRow},
          {20260409, Change, 0.990099, PreviousRow}}},
        {"端午 on a Friday, 中秋 on a Friday, 国庆 with the days after it; a Tuesday before it is no holiday",
         "date,close\n2026-06-18,10\n2026-06-22,10.1\n2026-09-24,10\n2026-09-28,10.2\n2026-09-30,10\n"
         "2026-10-08,10.3\n",
         {{20260618, NoValue},
          {20260622, Change, 1.0, PreviousRow},
          {20260924, NoValue},
          {20260928, Change, 2.0, PreviousRow},
          {20260930, NoValue},
          {20261008, Change, 3.0, PreviousRow}}},
        {"the long closures of 劳动节 2003 and 春节 2004 and 2024 are bridged; a day left out beside one is not",
         "date,code,name,close\n2003-04-30,000001,上证指数,1521.00\n2003-05-12,000001,上证指数,1530.00\n"
         "2004-01-16,000001,上证指数,1545.00\n2004-01-29,000001,上证指数,1560.00\n"
         "2024-02-07,000001,上证指数,2829.70\n2024-02-19,000001,上证指数,2910.54\n",
         {{20030430, NoValue},
          {20030512, Change, 0.591716, PreviousRow},
          {20040116, NoValue},
          {20040129, Change, 0.970874, PreviousRow},
          {20240207, NoValue},
          {20240219, NoValue}}},
        {"a close that says 停牌",
         "日期,收盘\n2026-07-06,10\n2026-07-07,停牌\n2026-07-08,10.1\n",
         {{20260706, NoValue}, {20260707, Suspended}, {20260708, NoValue}}},
        {"closes of 0 and --: that day and the next have no value",
         "日期,收盘\n2026-07-06,10\n2026-07-07,0\n2026-07-08,10.1\n2026-07-09,--\n2026-07-10,10.2\n2026-07-13,10.4\n",
         {{20260706, NoValue},
          {20260707, NoValue},
          {20260708, NoValue},
          {20260709, NoValue},
          {20260710, NoValue},
          {20260713, Change, 1.960784, PreviousRow}}},
        {"a previous-close column values the first day, and counts before the previous row",
         "日期,收盘,前收盘\n2026-07-06,10.5,10\n2026-07-07,10.5,10.2\n",
         {{20260706, Change, 5.0, PreviousClose}, {20260707, Change, 2.941176, PreviousClose}}},
        {"an absolute change column is no percent change; pct_chg is",
         "ts_code,trade_date,open,high,low,close,pre_close,change,pct_chg,vol,amount\n"
         "600036.SH,20260710,8.58,8.62,8.50,8.55,8.60,-0.05,-0.5814,1046824.0,895034.5\n",
         {{20260710, Change, -0.5814, Column}}},
        {"a one-day file with its 涨跌幅",
         "日期,收盘,涨跌幅\n2026年9月1日,10.33,1.27\n",
         {{20260901, Change, 1.27, Column}}},
        {"the adjusted close of a data site, not its close, on a dividend day",
         "Date,Open,High,Low,Close,Adj Close,Volume\n2026-07-15,8.52,8.90,8.50,8.88,8.70,1203000\n"
         "2026-07-16,8.60,8.66,8.51,8.53,8.53,930400\n",
         {{20260715, NoValue}, {20260716, Change, -1.954023, PreviousRow}}},
        {"a weekday cell split off by the comma, newest first",
         "时间,开盘,收盘,涨幅\n2026-09-02,三,10.33,10.27,-0.58%\n2026-09-01,二,10.20,10.33,+1.27%\n",
         {{20260901, Change, 1.27, Column}, {20260902, Change, -0.58, Column}}},
        {"a close no price can have gives no change to the market either",
         "日期,收盘\n2026-07-06,1e-300\n2026-07-07,10.1\n2026-07-08,10.2\n",
         {{20260706, NoValue}, {20260707, NoValue}, {20260708, Change, 0.990099, PreviousRow}}},
        {"Excel serial days in a text file",
         "date,close\n46266,10\n46267,10.5\n",
         {{20260901, NoValue}, {20260902, Change, 5.0, PreviousRow}}},
        {"an unreadable row between two days breaks their chain",
         TenRows("date,close", "2026-01-1x,10.10\n"),
         {{20260105, NoValue},
          {20260106, Change, 0.952381, PreviousRow},
          {20260107, Change, 0.943396, PreviousRow},
          {20260108, Change, 0.934579, PreviousRow},
          {20260109, Change, 0.925926, PreviousRow},
          {20260112, NoValue},
          {20260113, Change, 0.098814, PreviousRow},
          {20260114, Change, 0.098717, PreviousRow},
          {20260115, Change, 0.098619, PreviousRow},
          {20260116, Change, 0.098522, PreviousRow}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectDays(ReadPriceText(c.text), c.days);
    }
}

TEST(PriceFile, ReasonsNameWhatIsMissing)
{
    std::string text = "日期,收盘\n2026-07-06,10\n2026-07-07,null\n2026-07-08,10.1\n2026-07-29,10.2\n2026-07-30,abc\n";
    for (int d = 10; d < 20; ++d) // enough sound rows that one unreadable close is left out, not refused
        text += "2026-08-" + std::to_string(d) + ",10.3\n";
    const PriceFileResult r = ReadPriceText(text);
    ASSERT_EQ(r.days.size(), 15u) << PriceFileErrorText(r);
    EXPECT_NE(r.days[0].reason.find("第一天"), std::string::npos) << r.days[0].reason;
    EXPECT_NE(r.days[1].reason.find("“null”"), std::string::npos) << r.days[1].reason;
    EXPECT_NE(r.days[2].reason.find("2026-07-07"), std::string::npos) << r.days[2].reason;
    EXPECT_NE(r.days[3].reason.find("文件中没有 2026-07-09 的行情"), std::string::npos) << r.days[3].reason;
    EXPECT_NE(r.days[4].reason.find("“abc”"), std::string::npos) << r.days[4].reason;

    const PriceFileResult left = ReadPriceText("Date,Close\n2026-09-01,10\n2026-09-03,10.2\n");
    ASSERT_EQ(left.days.size(), 2u);
    EXPECT_NE(left.days[1].reason.find("文件中没有 2026-09-02 的行情"), std::string::npos) << left.days[1].reason;
}

// The same closes judged under each target's limit: ApplyTarget can judge them again both ways.
TEST(PriceFile, TargetDecidesWhichMovesAreExRights)
{
    PriceFileResult r = ReadPriceFile(Fixture("cyb_300750.xls"));
    ASSERT_EQ(r.days.size(), 4u);
    ApplyTarget(r, 0, "600036"); // a main-board stock: -15 % is beyond its ±10 %
    EXPECT_EQ(r.instruments[0].target, "600036");
    EXPECT_EQ(r.days[1].state, ExRights);
    EXPECT_EQ(r.days[2].state, ExRights);
    EXPECT_EQ(r.days[3].state, FromCloses) << "unadjusted closes: shown, not stored";
    ApplyTarget(r, 0, ""); // the market: an index has no limit
    EXPECT_EQ(r.days[1].state, Change);
    EXPECT_NEAR(r.days[1].change, -15.0, 1e-9);
    EXPECT_EQ(r.days[2].state, Change);
    EXPECT_NEAR(r.days[2].change, (111.5 / 170 - 1) * 100, 1e-9);
    EXPECT_EQ(r.days[0].state, NoValue) << "a day without a computed change stays as it was";
    ApplyTarget(r, 5, "600036"); // no such instrument: nothing happens
    EXPECT_EQ(r.instruments[0].target, "");
}

TEST(PriceFile, DailyLimits)
{
    const struct {
        const char *target;
        double limit;
    } cases[] = {
        {"", 0},      {"600036", 10}, {"000001", 10}, {"002594", 10}, {"300750", 20}, {"301236", 20},
        {"688981", 20}, {"689009", 20}, {"430047", 30}, {"830799", 30}, {"920001", 30},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DailyLimitPercent(c.target), c.limit) << c.target;

    // Rounding to the cent lets a limit-up day of a cheap stock go a little past 10 %: 1.05 → 1.16.
    ExpectDays(ReadPriceText("date,code,close\n2026-07-06,sh600001,1.05\n2026-07-07,sh600001,1.16\n"
                             "2026-07-08,sh600001,1.05\n2026-07-09,sh600001,0.93\n"),
               {{20260706, NoValue},
                {20260707, FromCloses, 10.476190, PreviousRow},
                {20260708, FromCloses, -9.482759, PreviousRow},
                {20260709, ExRights}});
}

// Which predictions a file fills, from its code column, title line or name.
TEST(PriceFile, WhatTheFileIsAbout)
{
    const struct {
        const char *title;     // a line above the header, or nothing
        const char *file_name; // the file's name
        Instrument instrument;
        const char *name;
    } cases[] = {
        {"", "SH#600519.txt", {"600519", 'H', false, true, "600519"}, ""},
        {"", "/home/user/下载/sh600519.csv", {"600519", 'H', false, true, "600519"}, ""},
        {"", "600519.SS.csv", {"600519", 'H', false, true, "600519"}, ""},
        {"", "sz.000001.csv", {"000001", 'Z', false, true, "000001"}, ""},
        {"", "SH000001.csv", {"000001", 'H', true, true, ""}, ""},
        {"", "399001.SZ.csv", {"399001", 'Z', true, true, ""}, ""},
        {"", "BJ#430047.txt", {"430047", 'B', false, true, "430047"}, ""},
        {"", "000001.csv", {"000001", 'Z', false, false, "000001"}, ""}, // 上证指数 or 平安银行?
        {"", "600519.csv", {"600519", 'H', false, false, "600519"}, ""}, // six digits alone in a name
        {"", "Table.xls", {"", 0, false, false, ""}, ""},
        {"", "行情_20260901.csv", {"", 0, false, false, ""}, ""},
        {"600519 贵州茅台 日线 前复权", "", {"600519", 'H', false, true, "600519"}, "贵州茅台"},
        {"999999 上证指数 日线 不复权", "", {"999999", 'H', true, true, ""}, "上证指数"},
        {"000001 上证指数 日线", "", {"000001", 'H', true, true, ""}, "上证指数"},
        {"000300 沪深300 日线", "", {"000300", 'H', true, true, ""}, "沪深300"},
        {"000001 日线 前复权", "", {"000001", 'Z', false, false, "000001"}, ""},
        {"000001 日线 前复权", "SZ#000001.txt", {"000001", 'Z', false, true, "000001"}, ""},
        {"000001 日线 前复权", "SH#000001.txt", {"000001", 'H', true, true, ""}, ""},
        {"600519 贵州茅台 日线", "SH#600036.txt", {"600519", 'H', false, false, "600519"}, "贵州茅台"},
        {"共 100000 条记录", "", {"", 0, false, false, ""}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.title) + " | " + c.file_name);
        const std::string text = std::string(c.title) + "\n日期,收盘\n2026-07-06,10\n";
        const PriceFileResult r = ReadPriceText(text, c.file_name);
        ASSERT_EQ(r.instruments.size(), 1u);
        ExpectInstrument(r.instruments[0], c.instrument);
        EXPECT_EQ(r.instruments[0].name, c.name);
    }

    const struct {
        const char *header;
        const char *cell;
        Instrument instrument;
    } columns[] = {
        {"code", "sh.600000", {"600000", 'H', false, true, "600000"}},
        {"ts_code", "600036.SH", {"600036", 'H', false, true, "600036"}},
        {"code", "000001.XSHG", {"000001", 'H', true, true, ""}},
        {"股票代码", "1", {"000001", 'Z', false, true, "000001"}}, // a spreadsheet dropped the zeros
        {"指数代码", "000300", {"000300", 'H', true, true, ""}},
        {"代码", "000001", {"000001", 'Z', false, false, "000001"}},
        {"代码", "300750", {"300750", 'Z', false, true, "300750"}},
        {"symbol", "AAPL", {"", 0, false, false, ""}},
    };
    for (const auto &c : columns) {
        SCOPED_TRACE(c.cell);
        const PriceFileResult r = ReadPriceText(std::string("日期,") + c.header + ",收盘\n2026-07-06," + c.cell + ",10\n",
                                                "SH#600519.txt");
        ASSERT_EQ(r.instruments.size(), 1u);
        ExpectInstrument(r.instruments[0], c.instrument);
    }
}

TEST(PriceFile, DateCells)
{
    const struct {
        const char *cell;
        int ymd;
    } cases[] = {
        {"2026-12-14", 20261214},          {"2026/12/14", 20261214},        {"20261214", 20261214},
        {"2026-1-4", 20260104},            {"2026/9/1", 20260901},          {" 2024-02-29 ", 20240229},
        {"2026.12.14", 20261214},          {"2026-12-14 09:30:00", 20261214}, {"2026-12-14T09:30:00", 20261214},
        {"2026-09-01,二", 20260901},        {"2026-09-01 星期二", 20260901},  {"2026-09-01(二)", 20260901},
        {"2026年9月1日", 20260901},         {"2026年09月01日 星期二", 20260901}, {"46266", 20260901},
        {"46266.625", 20260901},           {"2023-02-29", 0},               {"2026-13-01", 0},
        {"20261232", 0},                   {"14/12/2026", 0},               {"2026-12", 0},
        {"2026-09/01", 0},                 {"2026年9月", 0},                {"2026", 0},
        {"", 0},                           {"日期", 0},                     {"2026-09-01x", 0},
        {"1234567", 0},                    {"00000", 0},                    {"09999", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParsePriceDate(c.cell), c.ymd) << c.cell;
}

TEST(PriceFile, RefusedFilesSayWhereTheyStopped)
{
    std::string huge = "日期,收盘\n";
    while (huge.size() <= kMaxPriceFileBytes)
        huge += "2011-09-28,10.00\n";
    const struct {
        const char *name;
        std::string bytes;
        PriceFileError error;
        int line;
        const char *column;
        const char *cell;
    } cases[] = {
        {"empty", "", PriceFileError::NoDateColumn, 0, "", ""},
        {"no header", "2011-09-28,10.00\n2011-09-29,10.50\n", PriceFileError::NoDateColumn, 0, "", ""},
        {"no close column", "日期,开盘,成交量\n2011-09-28,10,5\n", PriceFileError::NoCloseColumn, 0, "", ""},
        {"header only", "date,close\n", PriceFileError::NoRows, 0, "", ""},
        {"bad dates", "标题\r\ndate,close\r\n2011-19-28,10\r\n2011-09-31,11\r\n", PriceFileError::Malformed, 3, "date",
         "2011-19-28"},
        {"bad closes", "date,close\n2011-09-28,abc1\n2011-09-29,x\n2011-09-30,10\n", PriceFileError::Malformed, 2,
         "close", "abc1"},
        {"twice the same day", "date,close\n2011-09-28,10\n2011-09-29,10\n2011/09/28,11\n",
         PriceFileError::DuplicateDate, 4, "date", "2011/09/28"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), PriceFileError::Binary, 0, "", ""},
        {"utf-16", std::string("\xFF\xFE" "d\0a\0t\0e\0", 10), PriceFileError::Binary, 0, "", ""},
        {"huge", huge, PriceFileError::TooLarge, 0, "", ""},
        {"a zip that is no workbook", std::string("PK\x03\x04garbage", 11), PriceFileError::Workbook, 0, "", ""},
        {"a compound file that is no workbook", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, 'x'),
         PriceFileError::Workbook, 0, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PriceFileResult r = ReadPriceText(c.bytes);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.days.empty());
        EXPECT_TRUE(r.instruments.empty());
        EXPECT_EQ(r.error_line, c.line);
        EXPECT_EQ(r.error_column, c.column);
        EXPECT_EQ(r.error_cell, c.cell);
        const std::string text = PriceFileErrorText(r);
        EXPECT_EQ(text.find(PriceFileErrorText(c.error)), 0u);
        if (c.line > 0) {
            EXPECT_NE(text.find("第 " + std::to_string(c.line) + " 行“" + c.column + "”一栏：“" + c.cell + "”"),
                      std::string::npos)
                << text;
        }
    }
}

// A damaged binary workbook on which the spreadsheet library works for a minute: refused after a
// few seconds, and the program goes on.
TEST(PriceFile, WorkbookTheLibraryCannotFinishIsRefused)
{
    const PriceFileResult r = ReadPriceFile(Fixture("endless_workbook.xls"));
#ifdef _WIN32
    // libfreexl built for Windows stops on this file within seconds, with an empty sheet.
    EXPECT_NE(r.error, PriceFileError::None);
#else
    EXPECT_EQ(r.error, PriceFileError::Workbook);
#endif
    EXPECT_TRUE(r.days.empty());
}

TEST(PriceFile, FilesOnDisk)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string missing = (dir / "tanvel-no-such-price-file.csv").string();
    EXPECT_EQ(ReadPriceFile(missing).error, PriceFileError::CannotOpen);
    EXPECT_EQ(ReadPriceFile(dir.string()).error, PriceFileError::CannotOpen) << "a folder";

    const std::string path = (dir / "tanvel-price-file-test.csv").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "date,close\n";
        const std::string line(1023, 'x');
        for (int i = 0; i < 10 * 1024 + 1; ++i)
            out << line << '\n';
    }
    EXPECT_EQ(ReadPriceFile(path).error, PriceFileError::TooLarge);
    std::filesystem::remove(path);
}

// Workbooks in the shapes spreadsheet programs write, zipped here part by part.
class Workbook {
public:
    std::map<std::string, std::string> parts = {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
         "</Relationships>"},
        {"xl/workbook.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
         R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
         "</Relationships>"},
        // Strings as Excel keeps them: one plain, one in two runs with a phonetic guide.
        {"xl/sharedStrings.xml",
         R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">)"
         "<si><t>日期</t></si><si><r><t>收</t></r><r><t>盘</t></r><rPh sb=\"0\" eb=\"1\"><t>shou</t></rPh></si>"
         "<si><t>股票代码</t></si></sst>"},
        // Style 1 shows a date (built-in format 14), style 2 a number with two decimals.
        {"xl/styles.xml",
         R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
         R"(<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/><xf numFmtId="2"/></cellXfs></styleSheet>)"},
    };

    static std::string Sheet(const std::string &rows)
    {
        return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + rows +
               "</sheetData></worksheet>";
    }

    std::string Bytes() const
    {
        const std::string path = (std::filesystem::temp_directory_path() / "tanvel-workbook-test.xlsx").string();
        std::filesystem::remove(path);
        int error = 0;
        zip_t *zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (const auto &[name, text] : parts) {
            zip_source_t *source = zip_source_buffer(zip, text.data(), text.size(), 0);
            zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        }
        zip_close(zip);
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary); // closed before the removal, as Windows needs
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::filesystem::remove(path);
        return bytes;
    }
};

TEST(PriceFile, WorkbookShapes)
{
    const std::string excelRows =
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>2</v></c><c r="D1" t="s"><v>1</v></c></row>)"
        R"(<row r="3"><c r="A3" s="1"><v>46266</v></c><c r="B3"><v>1</v></c><c r="D3" s="2"><v>10</v></c></row>)"
        R"(<row r="4"><c r="A4" s="1"><v>46267</v></c><c r="B4"><v>1</v></c><c r="D4" s="2"><v>10.5</v></c></row>)";
    const std::vector<Day> days = {{20260901, NoValue}, {20260902, Change, 5.0, PreviousRow}};

    // As Excel writes it: shared strings, date cells, the code typed as a number, a skipped row.
    Workbook excel;
    excel.parts["xl/worksheets/sheet1.xml"] = Workbook::Sheet(excelRows);
    PriceFileResult r = ReadPriceText(excel.Bytes(), "行情.xlsx");
    ExpectDays(r, {{20260901, NoValue}, {20260902, FromCloses, 5.0, PreviousRow}}); // a stock's closes
    ASSERT_EQ(r.instruments.size(), 1u);
    ExpectInstrument(r.instruments[0], {"000001", 'Z', false, true, "000001"});
    EXPECT_EQ(r.days[1].line, 4) << "the sheet's row";

    // The first sheet in the workbook's order (not the file's), a hidden one before it, a target
    // given from the root, inline strings, ISO dates (t="d"), cells without references.
    Workbook ordered = excel;
    ordered.parts["xl/workbook.xml"] =
        R"(<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        R"(<x:sheets><x:sheet name="隐藏" sheetId="3" state="hidden" r:id="rId1"/><x:sheet name="行情" sheetId="1" r:id="rId9"/><x:sheet name="其他" sheetId="2" r:id="rId1"/></x:sheets></x:workbook>)";
    ordered.parts["xl/_rels/workbook.xml.rels"] =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/data.xml"/>)"
        "</Relationships>";
    ordered.parts["xl/worksheets/data.xml"] = Workbook::Sheet(
        R"(<row><c t="inlineStr"><is><t>date</t></is></c><c t="inlineStr"><is><t>close</t></is></c></row>)"
        R"(<row><c t="d"><v>2026-09-01T00:00:00</v></c><c><v>10</v></c></row>)"
        R"(<row><c t="d"><v>2026-09-02T00:00:00</v></c><c t="str"><f>B2*1.05</f><v>10.5</v></c></row>)");
    ordered.parts["xl/worksheets/sheet1.xml"] = Workbook::Sheet("<row><c><v>1</v></c></row>");
    ExpectDays(ReadPriceText(ordered.Bytes()), days);

    // A workbook of the 1904 date system: its serial days count from 1904-01-01.
    Workbook mac = excel;
    mac.parts["xl/workbook.xml"] =
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        R"(<workbookPr date1904="1"/><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    mac.parts["xl/worksheets/sheet1.xml"] = Workbook::Sheet(
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
        R"(<row r="2"><c r="A2" s="1"><v>44804</v></c><c r="B2"><v>10</v></c></row>)"
        R"(<row r="3"><c r="A3" s="1"><v>44805</v></c><c r="B3"><v>10.5</v></c></row>)");
    ExpectDays(ReadPriceText(mac.Bytes()), days);

    // Damaged in various ways: the workbook or sheet part missing or not well-formed, a string
    // table that cannot be read, far more cells than any price table.
    const struct {
        const char *name;
        const char *part;
        std::string text;
        PriceFileError error;
    } broken[] = {
        {"no workbook part", "xl/workbook.xml", "", PriceFileError::Workbook},
        {"sheet cut short", "xl/worksheets/sheet1.xml", Workbook::Sheet(excelRows).substr(0, 200), PriceFileError::Workbook},
        {"strings not XML", "xl/sharedStrings.xml", "<sst><si><t>日期</si>", PriceFileError::Workbook},
        {"a sheet of millions of cells", "xl/worksheets/sheet1.xml", [] {
             std::string rows;
             for (int i = 1; i <= 9000; ++i)
                 rows += "<row r=\"" + std::to_string(i) + "\"><c r=\"IV" + std::to_string(i) + "\"><v>1</v></c></row>";
             return Workbook::Sheet(rows);
         }(),
         PriceFileError::TooLarge},
    };
    for (const auto &c : broken) {
        SCOPED_TRACE(c.name);
        Workbook book = excel;
        book.parts["xl/worksheets/sheet1.xml"] = Workbook::Sheet(excelRows);
        if (c.text.empty())
            book.parts.erase(c.part);
        else
            book.parts[c.part] = c.text;
        const PriceFileResult bad = ReadPriceText(book.Bytes());
        EXPECT_EQ(bad.error, c.error);
        EXPECT_TRUE(bad.days.empty());
    }
}

} // namespace

// An ex-dividend day inside the price limit: 平安银行 paid 7.19 per ten shares on 2024-06-14 and
// rose 0.99 % on its ex-dividend reference price, while its closes say -5.74 %. Neither an
// unadjusted export nor one that says nothing may store a change from closes before the user says
// the prices are adjusted; a previous-close column, or a file saying 前复权, needs no word.
TEST(PriceFile, ChangesFromClosesWaitForTheWordThatPricesAreAdjusted)
{
    const std::vector<Day> waiting = {{20240611, NoValue},
                                      {20240612, FromCloses, 1.449275, PreviousRow},
                                      {20240613, FromCloses, 2.761905, PreviousRow},
                                      {20240614, FromCloses, -5.746061, PreviousRow},
                                      {20240617, FromCloses, -1.179941, PreviousRow}};
    PriceFileResult unadjusted = ReadPriceFile(Fixture("SZ#000001.txt"));
    ASSERT_EQ(unadjusted.instruments.size(), 1u);
    ExpectInstrument(unadjusted.instruments[0], {"000001", 'Z', false, true, "000001"});
    EXPECT_EQ(unadjusted.adjustment, Unadjusted);
    ExpectDays(unadjusted, waiting);
    EXPECT_TRUE(AwaitsAdjusted(unadjusted));
    EXPECT_NE(unadjusted.days[3].reason.find("除权除息日"), std::string::npos) << unadjusted.days[3].reason;

    // A spreadsheet's copy says nothing and names nothing: the market would take its closes as an
    // index's levels; once the user says it is 平安银行, its changes wait too.
    PriceFileResult unlabelled = ReadPriceFile(Fixture("pingan_2024.csv"));
    EXPECT_EQ(unlabelled.adjustment, Unknown);
    EXPECT_EQ(unlabelled.days[3].state, Change);
    ApplyTarget(unlabelled, 0, "000001");
    ExpectDays(unlabelled, waiting);
    EXPECT_NE(unlabelled.days[3].reason.find("是否复权"), std::string::npos) << unlabelled.days[3].reason;

    // The user's word: adjusted stores them, not adjusted keeps them out.
    SetAdjusted(unlabelled, false);
    EXPECT_FALSE(AwaitsAdjusted(unlabelled) && unlabelled.days[3].has_change);
    EXPECT_EQ(unlabelled.days[3].state, FromCloses);
    SetAdjusted(unlabelled, true);
    EXPECT_FALSE(AwaitsAdjusted(unlabelled));
    EXPECT_EQ(unlabelled.days[3].state, Change);
    EXPECT_NEAR(unlabelled.days[3].change, -5.746061, 5e-4);

    const struct {
        const char *name;
        std::string text;
        const char *file_name;
        std::vector<Day> days;
    } cases[] = {
        {"the exchange's previous close is the ex-dividend reference price",
         "日期,股票代码,收盘,前收盘\n2024-06-13,000001,10.79,10.50\n2024-06-14,000001,10.17,10.07\n", "",
         {{20240613, Change, 2.761905, PreviousClose}, {20240614, Change, 0.993049, PreviousClose}}},
        {"a title saying 前复权",
         "000001 平安银行 日线 前复权\n日期,收盘\n2024-06-13,10.07\n2024-06-14,10.17\n", "",
         {{20240613, NoValue}, {20240614, Change, 0.993049, PreviousRow}}},
        {"baostock's adjustflag 2 (前复权)",
         "date,code,close,adjustflag\n2024-06-13,sz.000001,10.07,2\n2024-06-14,sz.000001,10.17,2\n", "",
         {{20240613, NoValue}, {20240614, Change, 0.993049, PreviousRow}}},
        {"a file name saying 后复权",
         "日期,代码,收盘\n2024-06-13,SZ000001,107.0\n2024-06-14,SZ000001,108.06\n", "平安银行_后复权.csv",
         {{20240613, NoValue}, {20240614, Change, 0.990654, PreviousRow}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectDays(ReadPriceText(c.text, c.file_name), c.days);
    }
}

// Before 1996-12-16 there was no limit, and unadjusted ex-rights days fell by half: a stock's change
// from closes beyond ±10 % is not taken, even in prices said to be adjusted. An index's is.
TEST(PriceFile, BeforeTheLimitsBeganAStocksLargeMoveFromClosesIsNotTaken)
{
    PriceFileResult stock = ReadPriceText("000001 深发展A 日线 前复权\n日期,收盘\n1993-05-21,36.00\n1993-05-24,17.86\n"
                                          "1993-05-25,18.90\n1993-05-26,20.90\n");
    ExpectDays(stock, {{19930521, NoValue},
                       {19930524, ExRights},
                       {19930525, Change, 5.823068, PreviousRow},
                       {19930526, ExRights}});
    EXPECT_NE(stock.days[1].reason.find("1996 年 12 月 16 日以前"), std::string::npos) << stock.days[1].reason;
    ExpectDays(ReadPriceText("000001 上证指数\n日期,收盘\n1992-05-20,616.99\n1992-05-21,1266.49\n"),
               {{19920520, NoValue}, {19920521, Change, 105.269129, PreviousRow}});
}

// A row cut short stores nothing and says why: one with fewer cells than the file's rows have,
// and a last line without its line end whose figures are shorter than the row above.
TEST(PriceFile, CutRowsStoreNothing)
{
    const std::string head = "日期,开盘,收盘,涨跌幅\n2026-07-09,10.20,10.30,0.98\n2026-07-10,10.30,10.33,0.29\n";
    const struct {
        const char *name;
        std::string last;
        PriceDayState state;
        const char *why;
    } cases[] = {
        {"a close cut mid-number", "2026-07-13,10.33,9.8", NoValue, "少于表头"},
        {"a change cut after its point", "2026-07-13,10.33,10.35,0.", NoValue, "少了小数位"},
        {"a close with a decimal less", "2026-07-13,10.33,9.8,1.23", NoValue, "少了小数位"},
        {"the same line ended", "2026-07-13,10.33,9.8,1.23\n", Change, ""},
        {"a whole last line without its end", "2026-07-13,10.33,10.35,0.19", Change, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PriceFileResult r = ReadPriceText(head + c.last);
        ASSERT_EQ(r.days.size(), 3u) << PriceFileErrorText(r);
        EXPECT_EQ(r.days[2].state, c.state) << r.days[2].reason;
        EXPECT_NE(r.days[2].reason.find(c.why), std::string::npos) << r.days[2].reason;
        EXPECT_EQ(r.days[2].line, 4);
    }

    // A short row inside the file: nothing from it, and the day after it has no close to compare with.
    const PriceFileResult middle = ReadPriceText("日期,开盘,收盘\n2026-07-09,10.20,10.30\n2026-07-10,10.30\n"
                                                 "2026-07-13,10.33,10.35\n2026-07-14,10.35,10.40\n");
    ExpectDays(middle, {{20260709, NoValue}, {20260710, NoValue}, {20260713, NoValue}, {20260714, Change, 0.483092, PreviousRow}});
    EXPECT_NE(middle.days[2].reason.find("不完整"), std::string::npos) << middle.days[2].reason;
}

// 上证指数 of 2023 as a data site exports it, each trading day left out in turn: the day after never
// stores a move across two days; it says which day the file lacks.
TEST(PriceFile, AnyRowLeftOutOfAYearIsNoticed)
{
    std::vector<int> days;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d) {
            const int ymd = 20230000 + m * 100 + d;
            if (ParsePriceDate(std::to_string(ymd)) != 0 && ExchangeDays::Table().Kind(ymd) == DayKind::Trading)
                days.push_back(ymd);
        }
    ASSERT_EQ(days.size(), 242u);
    const auto file = [&](std::size_t without) {
        std::string text = "日期,代码,名称,收盘价\n";
        for (std::size_t i = 0; i < days.size(); ++i)
            if (i != without)
                text += std::to_string(days[i]) + ",'000001,上证指数," + std::to_string(3000 + (i * 37) % 200) + ".00\n";
        return ReadPriceText(text);
    };
    const PriceFileResult whole = file(days.size());
    ASSERT_EQ(whole.days.size(), 242u);
    for (std::size_t i = 1; i < whole.days.size(); ++i)
        ASSERT_EQ(whole.days[i].state, Change) << whole.days[i].ymd << whole.days[i].reason;
    for (std::size_t left = 0; left + 1 < days.size(); ++left) {
        const PriceFileResult r = file(left);
        ASSERT_EQ(r.days.size(), 241u);
        const PriceDay &next = r.days[left];
        ASSERT_EQ(next.ymd, days[left + 1]);
        if (left == 0)
            continue; // the new first day has nothing to compare with anyway
        EXPECT_EQ(next.state, NoValue) << days[left];
        EXPECT_NE(next.reason.find(DateText(days[left])), std::string::npos) << next.reason;
    }
}
