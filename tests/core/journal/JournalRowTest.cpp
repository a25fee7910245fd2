/*
 * Tests the helpers that read and present a saved prediction row. RecordRatings takes the three
 * ratings of the record's hexagram and changing line. PredictionTarget pulls the stock code out of
 * the combination text. ParseOutcomeText accepts a typed percentage, including full-width input.
 * JournalCsv exports the rows as CSV, OutcomeText gives an outcome's list text, and
 * PredictionTargets gathers the distinct targets. Row builds the same 乾, line-1 record each time,
 * so only the date, the combination text and the outcome fields vary.
 */
#include "journal/JournalImport.h"
#include "journal/JournalRow.h"

#include <gtest/gtest.h>

using namespace tanvel;

namespace {

JournalRow Row(long long id, int y, int m, int d, const std::string &combination)
{
    JournalRow row;
    row.id = id;
    row.record.order = static_cast<int>(id);
    row.record.obj_date = COleDateTime(y, m, d);
    row.record.zhu_gua = "乾";
    row.record.yao = "初爻动";
    row.record.hu_gua = "乾";
    row.record.bian_gua = "姤";
    row.record.make_gua_way = "时间起卦法";
    row.record.peihe_way = combination;
    row.record.m_top_gua = 1;
    row.record.m_bottom_gua = 1;
    row.record.m_change_yao = 1;
    return row;
}

TEST(JournalRow, RatingsAndTargetOfASavedRow)
{
    const JournalRow row = Row(1, 2011, 10, 4, "股票代码：600036");
    EXPECT_EQ(RecordRatings(row.record), (std::array<int, 3>{75, 70, 40})); // 乾, line 1
    // A target exists only after 股票代码：; 股市行情 and 无 both give an empty target.
    EXPECT_EQ(PredictionTarget(row.record), "600036");
    EXPECT_EQ(PredictionTarget(Row(2, 2011, 10, 4, "股市行情").record), "");
    EXPECT_EQ(PredictionTarget(Row(3, 2011, 10, 4, "无").record), "");
    // The date packs as year·10000 + month·100 + day.
    EXPECT_EQ(RecordYmd(row.record), 20111004);
}

TEST(JournalRow, OutcomeText)
{
    const struct {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"+1.25", true, 1.25}, {"-0.8", true, -0.8},   {"1.25%", true, 1.25}, {" 2 ", true, 2},
        {"0", true, 0},        {"-100", true, -100},   {"1000", true, 1000},  {"+ 1", false, 0},
        {"", false, 0},        {"abc", false, 0},      {"1e3", false, 0},     {"1,5", false, 0},
        {"-100.01", false, 0}, {"1000.5", false, 0},   {"nan", false, 0},     {"inf", false, 0},
        {"++1", false, 0},     {"+-1", false, 0},      {"%", false, 0},       {"1.2.3", false, 0},
        // What a Chinese input method types: full-width digits, signs and percent, the minus sign,
        // the ideographic full stop and space.
        {"－3.1", true, -3.1}, {"３.１", true, 3.1},   {"3.1％", true, 3.1},  {"＋１．２５％", true, 1.25},
        {"\u22122.5", true, -2.5}, {"﹣0.5", true, -0.5}, {"3。1", true, 3.1}, {"\u3000-1\u3000", true, -1},
        {"１，５", false, 0},  {"－－1", false, 0},    {"３．１．２", false, 0}, {"％", false, 0},
        {"\xEF\xBC", false, 0}, {"\xEF\xBC\x9A", false, 0}, // cut off, and ： which is no digit
    };
    for (const auto &c : cases) {
        // Preset to 99 so that a successful parse visibly writes the value; it is compared only
        // when the parse succeeds.
        double value = 99;
        EXPECT_EQ(ParseOutcomeText(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(JournalRow, CsvHasABomAHeaderAndOneQuotedLinePerPrediction)
{
    std::vector<JournalRow> rows = {Row(1, 2011, 10, 4, "股票代码：600036"), Row(2, 2011, 9, 8, "无")};
    rows[0].has_outcome = true;
    rows[0].change = 1.25;
    rows[0].by_hand = true;
    // The field holds both a quote and a comma, so the export must wrap the field in quotes and
    // double the inner quotes.
    rows[1].record.make_gua_way = "测字起卦法：\"天\",地"; // a quote and a comma inside a field
    rows.push_back(Row(3, 2011, 9, 9, "股票代码：000001"));
    rows[2].has_outcome = true;
    rows[2].change = -0.5;
    rows[2].source = "SZ#000001,日线.txt"; // a comma in the file's name
    rows.push_back(Row(4, 2011, 9, 13, "股票代码：000001"));
    rows[3].suspended = true;
    rows[3].source = "sz000001.csv";
    rows.push_back(Row(5, 2011, 9, 14, "无"));
    rows[4].has_outcome = true;
    rows[4].change = 0.2; // imported by a version that kept no file name
    const std::string csv = JournalCsv(rows);
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    // Every line ends in CRLF after a UTF-8 BOM. A change prints with two decimals, and a halted
    // row prints 是 with an empty change. The source column prints 手工填写 for a typed value and 行情文件
    // for an import without a file name, and stays empty when there is no outcome. A combination
    // without a code leaves the code column empty.
    const std::string expected =
        "\xEF\xBB\xBF序号,日期,主卦,动爻,互卦,变卦,起卦方式,配合方式,股票代码,涨势,获利,风险,实际涨跌幅(%),停牌,结果来源\r\n"
        "1,2011-10-04,乾,初爻动,乾,姤,时间起卦法,股票代码：600036,600036,75,70,40,1.25,,手工填写\r\n"
        "2,2011-09-08,乾,初爻动,乾,姤,\"测字起卦法：\"\"天\"\",地\",无,,75,70,40,,,\r\n"
        "3,2011-09-09,乾,初爻动,乾,姤,时间起卦法,股票代码：000001,000001,75,70,40,-0.50,,\"SZ#000001,日线.txt\"\r\n"
        "4,2011-09-13,乾,初爻动,乾,姤,时间起卦法,股票代码：000001,000001,75,70,40,,是,sz000001.csv\r\n"
        "5,2011-09-14,乾,初爻动,乾,姤,时间起卦法,无,,75,70,40,0.20,,行情文件\r\n";
    EXPECT_EQ(csv, expected);
}

TEST(JournalRow, ListTextOfAnOutcome)
{
    JournalRow row = Row(1, 2011, 10, 4, "无");
    EXPECT_EQ(OutcomeText(row), "");
    row.suspended = true;
    EXPECT_EQ(OutcomeText(row), "停牌");
    row.suspended = false;
    row.has_outcome = true;
    // The sign comes after rounding to two decimals: −0.001 and 0.004 both print as 0.00% with no
    // sign, while 10.006 rounds up to +10.01%.
    const std::pair<double, const char *> cases[] = {
        {1.25, "+1.25%"}, {-0.8, "-0.80%"}, {0, "0.00%"}, {-0.001, "0.00%"}, {0.004, "0.00%"}, {10.006, "+10.01%"}};
    for (const auto &[change, text] : cases) {
        row.change = change;
        EXPECT_EQ(OutcomeText(row), text) << change;
    }
}

TEST(JournalImport, TheTargetsOfThePredictions)
{
    const std::vector<JournalRow> rows = {Row(1, 2011, 9, 28, "股票代码：600036"), Row(2, 2011, 9, 29, "股市行情"),
                                          Row(3, 2011, 9, 30, "股票代码：000001"), Row(4, 2011, 10, 3, "无"),
                                          Row(5, 2011, 10, 4, "股票代码：600036")};
    // The empty market target always comes first, even though the first row names a stock. Codes
    // follow in the order first seen, each only once, and both 股市行情 and 无 fold into the empty
    // target.
    EXPECT_EQ(PredictionTargets(rows), (std::vector<std::string>{"", "600036", "000001"}));
    // With no rows at all, not even the empty target is listed.
    EXPECT_TRUE(PredictionTargets(std::vector<JournalRow>{}).empty());
}

} // namespace
