/*
 * Checks ParseColumns, which turns a "title,width;" text into list columns, and HistoryRowTexts,
 * which gives the eight cell texts of one history record. The column cases include malformed
 * input.
 */
#include "casting/HistoryListText.h"

#include <gtest/gtest.h>

using namespace tanvel;

namespace {

// Flattens the columns into a single "title=width|" string, so a whole parse can be compared at
// once. An empty list gives an empty string.
std::string Joined(const std::vector<ListColumn> &columns)
{
    std::string out;
    for (const ListColumn &c : columns)
        out += c.title + "=" + std::to_string(c.width) + "|";
    return out;
}

TEST(HistoryListText, ColumnsFromText)
{
    const struct {
        std::string_view text;
        std::string columns;
    } cases[] = {
        {kHistoryColumns, "序号=43|日期=104|主卦=58|动爻=62|互卦=58|变卦=58|起卦方式=148|配合方式=140|结果=70|"},
        {"a,10;b,20;", "a=10|b=20|"},     // a trailing ";" starts nothing more
        {"a,10;b", "a=10|"},              // a title without "," is dropped
        {"a,10;;b,5", "a=10|;b=5|"},      // the title runs from after the ";" up to the ","
        {"a,12px;b,x", "a=12|b=0|"},      // only leading digits count
        {",7", "=7|"},
        {"a,", "a=0|"},
        {"no comma", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Joined(ParseColumns(c.text)), c.columns) << c.text;
}

TEST(HistoryListText, RowTexts)
{
    HistoryRecord r;
    r.order = 7;
    r.obj_date = COleDateTime(2011, 10, 4, 9, 30, 0);
    r.zhu_gua = "同人";
    r.yao = "二爻动";
    r.hu_gua = "姤";
    r.bian_gua = "乾";
    r.make_gua_way = "测字起卦法：天 地";
    r.peihe_way = "股票代码：600036";
    // Order and date get two leading spaces and the four hexagram fields one. The two method
    // fields are shown as stored, and the date has no leading zeros.
    const std::array<std::string, 8> want = {"  7",   "  2011-10-4", " 同人",           " 二爻动",
                                             " 姤",   " 乾",         "测字起卦法：天 地", "股票代码：600036"};
    EXPECT_EQ(HistoryRowTexts(r), want);

    // The padding does not grow or shrink with the number: 101 gets the same two spaces as 7.
    r.order = 101;
    r.obj_date = COleDateTime(2016, 1, 31);
    EXPECT_EQ(HistoryRowTexts(r)[0], "  101");
    EXPECT_EQ(HistoryRowTexts(r)[1], "  2016-1-31");
}

} // namespace
