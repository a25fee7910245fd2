#include "journal/ImportWrites.h"
#include "journal/JournalImport.h"

#include <gtest/gtest.h>

using namespace tanvel;

namespace {

JournalRow Row(long long id, int ymd, const std::string &target)
{
    JournalRow row;
    row.id = id;
    row.record.order = static_cast<int>(id);
    row.record.obj_date = COleDateTime(ymd / 10000, ymd / 100 % 100, ymd % 100);
    row.record.zhu_gua = "乾";
    row.record.yao = "初爻动";
    row.record.hu_gua = "乾";
    row.record.bian_gua = "姤";
    row.record.make_gua_way = "时间起卦法";
    row.record.peihe_way = target.empty() ? "股市行情" : "股票代码：" + target;
    row.record.m_top_gua = 1;
    row.record.m_bottom_gua = 1;
    row.record.m_change_yao = 1;
    return row;
}

JournalRow WithOutcome(JournalRow row, double change, bool byHand)
{
    row.has_outcome = true;
    row.change = change;
    row.by_hand = byHand;
    row.source = byHand ? "" : "old.csv";
    return row;
}

JournalRow Halted(JournalRow row)
{
    row.suspended = true;
    row.source = "old.csv";
    return row;
}

struct Expected {
    long long id;
    ImportState state;
    bool has_file = false;
    double file_value = 0;
    bool file_suspended = false;
};

void ExpectPreview(const ImportPreview &preview, const std::vector<Expected> &expected)
{
    ASSERT_EQ(preview.items.size(), expected.size());
    std::array<int, kImportStates> counts{};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ImportItem &item = preview.items[i];
        const Expected &e = expected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(item.id, e.id);
        EXPECT_EQ(item.state, e.state) << item.reason;
        EXPECT_EQ(item.has_file, e.has_file);
        if (e.has_file) {
            EXPECT_NEAR(item.file_value, e.file_value, 5e-4);
        }
        EXPECT_EQ(item.file_suspended, e.file_suspended);
        const bool explained = e.state == ImportState::NoValue || e.state == ImportState::ExRights ||
                               e.state == ImportState::NotTradingDay || e.state == ImportState::NotInFile ||
                               e.state == ImportState::AwaitsAdjusted;
        EXPECT_EQ(!item.reason.empty(), explained || e.file_suspended) << item.reason;
        ++counts[static_cast<std::size_t>(e.state)];
    }
    EXPECT_EQ(preview.counts, counts);
}

// A long table of 上证指数 and 平安银行 (the same digits, two targets) with each fate a prediction
// can meet: new, unchanged, replacing an import, differing from a typed value, halted (also where
// a value was typed), ex-rights, no value, not a trading day, and out of the file's span.
TEST(JournalImport, PreviewOfALongTable)
{
    PriceFileResult file = ReadPriceText("date,code,close,volume\n"
                                               "2026-07-03,sh.000001,3400,100\n"
                                               "2026-07-06,sh.000001,3410,100\n"
                                               "2026-07-07,sh.000001,3420,100\n"
                                               "2026-07-08,sh.000001,3430,100\n"
                                               "2026-07-09,sh.000001,3440,100\n"
                                               "2026-07-10,sh.000001,3450,100\n"
                                               "2026-07-14,sh.000001,3460,100\n"
                                               "2026-07-03,sz.000001,11.00,100\n"
                                               "2026-07-06,sz.000001,11.10,100\n"
                                               "2026-07-07,sz.000001,11.10,0\n"
                                               "2026-07-08,sz.000001,5.60,100\n"
                                               "2026-07-09,sz.000001,null,null\n"
                                               "2026-07-13,sz.000001,5.70,100\n");
    ASSERT_EQ(file.error, PriceFileError::None);
    ASSERT_EQ(file.instruments.size(), 2u);
    const std::vector<JournalRow> rows = {
        Row(1, 20260706, ""),
        WithOutcome(Row(2, 20260707, ""), (3420.0 / 3410 - 1) * 100 + 0.001, false),
        WithOutcome(Row(3, 20260708, ""), 9, false),
        WithOutcome(Row(4, 20260709, ""), 9, true),
        Row(5, 20260711, ""),  // a Saturday
        Row(6, 20260713, ""),  // the index lacks it, but 平安银行 traded: not a closed day
        Row(7, 20260703, ""),  // the file's first day
        Row(8, 20260630, ""),  // before the file
        Row(9, 20260707, "000001"),
        Row(10, 20260708, "000001"),
        Row(11, 20260709, "000001"),
        WithOutcome(Row(12, 20260707, "000001"), 0.5, true),
        Halted(Row(13, 20260706, "000001")),
        Row(14, 20260706, "600036"), // no instrument of the file
        Row(15, 20260714, "000001"), // after 平安银行's last day
        Row(16, 20260710, "000001"), // a weekday 平安银行's file leaves out
        Halted(Row(17, 20260707, "")),
    };
    const ImportPreview preview = PreviewImport(rows, file);
    ExpectPreview(preview, {
                               {7, ImportState::NoValue},
                               {1, ImportState::New, true, 0.294118},
                               {13, ImportState::AwaitsAdjusted},
                               {2, ImportState::Unchanged, true, 0.293255},
                               {17, ImportState::ReplacesImport, true, 0.293255},
                               {9, ImportState::Suspended, false, 0, true},
                               {12, ImportState::DiffersTyped, false, 0, true},
                               {3, ImportState::ReplacesImport, true, 0.292398},
                               {10, ImportState::ExRights},
                               {4, ImportState::DiffersTyped, true, 0.291545},
                               {11, ImportState::NoValue},
                               {16, ImportState::NotInFile},
                               {5, ImportState::NotTradingDay},
                               {6, ImportState::NotInFile},
                           });
    const ImportItem &typed = preview.items[9];
    EXPECT_TRUE(typed.has_now && typed.now_by_hand);
    EXPECT_EQ(typed.now, 9);
    EXPECT_EQ(typed.target, "");
    EXPECT_EQ(typed.line, 6);
    EXPECT_EQ(typed.instrument, 0);
    const ImportItem &halted = preview.items[2];
    EXPECT_TRUE(halted.now_suspended);
    EXPECT_FALSE(halted.has_now);
    EXPECT_EQ(halted.target, "000001");
    EXPECT_EQ(halted.instrument, 1);
    EXPECT_NEAR(halted.computed, 0.909091, 5e-4);
    // Said adjusted, the stock's change from its closes replaces the halt an import wrote.
    SetAdjusted(file, true);
    EXPECT_EQ(PreviewImport(rows, file).items[2].state, ImportState::ReplacesImport);
}

// Weekdays a file lacks: the days the exchanges always close are no trading days; others, in a
// stock's file, may be a halt or a missing row.
TEST(JournalImport, DaysTheFileLacks)
{
    const PriceFileResult file = ReadPriceText("600036 招商银行 日线\n日期,收盘\n2026-02-12,10\n2026-02-13,10.1\n"
                                               "2026-02-24,10.2\n2026-09-28,10.3\n2026-09-29,10.4\n2026-10-08,10.5\n"
                                               "2026-12-31,10.6\n2027-01-04,10.7\n");
    ASSERT_EQ(file.instruments.size(), 1u);
    const std::vector<JournalRow> rows = {
        Row(1, 20260217, "600036"), // 春节 (lunar new year's day)
        Row(2, 20260219, "600036"), // the third day of the lunar year
        Row(3, 20260223, "600036"), // the last day of 2026's 春节 closure, by the exchanges' calendar
        Row(4, 20260930, "600036"), // a weekday missing
        Row(5, 20261001, "600036"), // 国庆节
        Row(6, 20270101, "600036"), // 元旦
        Row(7, 20260501, "600036"), // 劳动节
    };
    ExpectPreview(PreviewImport(rows, file), {
                                                 {1, ImportState::NotTradingDay},
                                                 {2, ImportState::NotTradingDay},
                                                 {3, ImportState::NotTradingDay},
                                                 {7, ImportState::NotTradingDay},
                                                 {4, ImportState::NotInFile},
                                                 {5, ImportState::NotTradingDay},
                                                 {6, ImportState::NotTradingDay},
                                             });
}

// An index trades whenever the exchange opens: a weekday its file lacks near a holiday that moves
// was that holiday (清明 2026 on Monday 04-06); one far from any holiday is a row left out.
TEST(JournalImport, AnIndexFileLacksHolidaysNotOrdinaryWeekdays)
{
    const PriceFileResult file = ReadPriceText("000001.SH 上证指数\n日期,收盘\n2026-04-03,3100\n2026-04-07,3110\n"
                                               "2026-09-01,3200\n2026-09-03,3210\n");
    ASSERT_EQ(file.instruments.size(), 1u);
    ASSERT_TRUE(file.instruments[0].index);
    ExpectPreview(PreviewImport({Row(1, 20260406, ""), Row(2, 20260902, "")}, file),
                  {{1, ImportState::NotTradingDay}, {2, ImportState::NotInFile}});
}

// 上证指数 around 春节 2024 with the last day before it left out: that day is a row missing, not
// a closure, and the first day after the holiday stores no move across two days. Of 1996, whose
// closure the calendar does not know for sure, the index's own rows tell; a stock's file cannot.
TEST(JournalImport, MissingRowsBesideAHolidayAreNotClosures)
{
    const PriceFileResult index = ReadPriceText("日期\t代码\t名称\t收盘\n2024-02-06\tsh000001\t上证指数\t2789.49\n"
                                                "2024-02-07\tsh000001\t上证指数\t2829.70\n"
                                                "2024-02-19\tsh000001\t上证指数\t2910.54\n");
    ASSERT_TRUE(index.instruments[0].index);
    const ImportPreview preview =
        PreviewImport({Row(1, 20240208, ""), Row(2, 20240209, ""), Row(3, 20240219, ""), Row(4, 20240214, "")}, index);
    ExpectPreview(preview, {{1, ImportState::NotInFile},
                            {2, ImportState::NotTradingDay},
                            {4, ImportState::NotTradingDay},
                            {3, ImportState::NoValue}});
    EXPECT_EQ(preview.items[0].reason, "指数行情中没有这一天，而交易所那天开市：文件缺了这一行。");
    EXPECT_EQ(preview.items[1].reason, "春节（除夕休市）。");
    EXPECT_NE(preview.items[3].reason.find("2024-02-08"), std::string::npos) << preview.items[3].reason;

    const std::string days = "1996-02-14,552.60\n1996-02-15,560.10\n1996-03-04,571.22\n";
    const PriceFileResult early = ReadPriceText("000001.SH 上证指数\n日期,收盘\n" + days);
    ExpectPreview(PreviewImport({Row(1, 19960226, ""), Row(2, 19960304, "")}, early),
                  {{1, ImportState::NotTradingDay}, {2, ImportState::New, true, 1.985357}});
    EXPECT_FALSE(early.calendar_evidence.empty()) << "kept with the journal for later imports";
    PriceFileResult stock = ReadPriceText("600601 方正科技 前复权\n日期,收盘\n" + days);
    const ImportPreview unsure = PreviewImport({Row(1, 19960226, "600601"), Row(2, 19960304, "600601")}, stock);
    ExpectPreview(unsure, {{1, ImportState::NotInFile}, {2, ImportState::NoValue}});
    EXPECT_NE(unsure.items[0].reason.find("可能是春节休市"), std::string::npos) << unsure.items[0].reason;
    // Once an index has shown the closure, the stock's change across it is sound.
    ExchangeDays known;
    known.Learn(early.calendar_evidence);
    stock = ReadPriceText("600601 方正科技 前复权\n日期,收盘\n" + days, "", known);
    ExpectPreview(PreviewImport({Row(1, 19960226, "600601"), Row(2, 19960304, "600601")}, stock, known),
                  {{1, ImportState::NotTradingDay}, {2, ImportState::New, true, 1.985357}});
}

// A file that names no code fills the market until the user says it is a stock's.
TEST(JournalImport, FileWithoutCodeFillsTheTargetGiven)
{
    PriceFileResult file = ReadPriceText("日期,收盘\n2026-07-06,10\n2026-07-07,10.5\n2026-07-08,5.5\n");
    const std::vector<JournalRow> rows = {Row(1, 20260707, ""), Row(2, 20260707, "600036"), Row(3, 20260708, "600036")};
    ExpectPreview(PreviewImport(rows, file), {{1, ImportState::New, true, 5.0}});
    ApplyTarget(file, 0, "600036");
    // A stock's change from two closes waits for the word that the prices are adjusted.
    const ImportPreview waiting = PreviewImport(rows, file);
    ExpectPreview(waiting, {{2, ImportState::AwaitsAdjusted}, {3, ImportState::ExRights}});
    EXPECT_TRUE(waiting.items[0].has_computed);
    EXPECT_NEAR(waiting.items[0].computed, 5.0, 1e-9);
    EXPECT_TRUE(ImportWrites(waiting, {2}).empty()) << "nothing from closes is written unasked, ticked or not";
    SetAdjusted(file, true);
    ExpectPreview(PreviewImport(rows, file), {{2, ImportState::New, true, 5.0}, {3, ImportState::ExRights}});
    EXPECT_TRUE(PreviewImport(rows, PriceFileResult{}).items.empty()) << "a refused file touches nothing";
}

} // namespace
