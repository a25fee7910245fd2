/*
 * Tests the hexagram engine and the `MakeReading` helper. `HexagramNumber` is checked against a
 * King Wen table written out row by row. The trigram lookups must agree with each other, and
 * numbers outside their range must give fallback values instead of failing. Each reading yields
 * three engines, `zhu`, `hu` and `bian`. The tests check them on one worked cast, on a few known
 * cases, and on all 384 combinations of upper trigram, lower trigram and changing line.
 */
#include "casting/CGuaEngine.h"

#include <gtest/gtest.h>

#include <set>

using tanvel::CGuaEngine;
using tanvel::MakeReading;

namespace {

// One row per hexagram: King Wen number, name, upper and lower trigram.
struct HexRow {
    // Trigram numbers run 1..8 in the order 乾兑离震巽坎艮坤, as `TrigramTables` checks below.
    int no;
    const char *name;
    int top, bottom;
};

// Written out by King Wen number so that a transposed cell of the engine's [upper][lower] table shows.
constexpr HexRow kKingWen[64] = {
    {1, "乾", 1, 1},     {2, "坤", 8, 8},     {3, "屯", 6, 4},     {4, "蒙", 7, 6},     {5, "需", 6, 1},
    {6, "讼", 1, 6},     {7, "师", 8, 6},     {8, "比", 6, 8},     {9, "小蓄", 5, 1},   {10, "履", 1, 2},
    {11, "泰", 8, 1},    {12, "否", 1, 8},    {13, "同人", 1, 3},  {14, "大有", 3, 1},  {15, "谦", 8, 7},
    {16, "豫", 4, 8},    {17, "随", 2, 4},    {18, "蛊", 7, 5},    {19, "临", 8, 2},    {20, "观", 5, 8},
    {21, "噬嗑", 3, 4},  {22, "贲", 7, 3},    {23, "剥", 7, 8},    {24, "复", 8, 4},    {25, "无妄", 1, 4},
    {26, "大蓄", 7, 1},  {27, "颐", 7, 4},    {28, "大过", 2, 5},  {29, "坎", 6, 6},    {30, "离", 3, 3},
    {31, "咸", 2, 7},    {32, "恒", 4, 5},    {33, "遁", 1, 7},    {34, "大壮", 4, 1},  {35, "晋", 3, 8},
    {36, "明夷", 8, 3},  {37, "家人", 5, 3},  {38, "睽", 3, 2},    {39, "蹇", 6, 7},    {40, "解", 4, 6},
    {41, "损", 7, 2},    {42, "益", 5, 4},    {43, "夬", 2, 1},    {44, "姤", 1, 5},    {45, "萃", 2, 8},
    {46, "升", 8, 5},    {47, "困", 2, 6},    {48, "井", 6, 5},    {49, "革", 2, 3},    {50, "鼎", 3, 5},
    {51, "震", 4, 4},    {52, "艮", 7, 7},    {53, "渐", 5, 7},    {54, "归妹", 4, 2},  {55, "丰", 4, 3},
    {56, "旅", 3, 7},    {57, "巽", 5, 5},    {58, "兑", 2, 2},    {59, "涣", 5, 6},    {60, "节", 6, 2},
    {61, "中孚", 5, 2},  {62, "小过", 4, 7},  {63, "既济", 6, 3},  {64, "未济", 3, 6},
};

// Checks the table both ways. Each row must build an engine with its own number and name, and the
// 64 rows must give 64 distinct numbers. Every one of the 64 trigram pairs must then map back to a
// row with the same upper and lower trigram.
TEST(CGuaEngine, HexagramTableBothWays)
{
    std::set<int> seen;
    for (const HexRow &r : kKingWen) {
        const CGuaEngine g(r.top, r.bottom, 1, "子", "子", true);
        EXPECT_EQ(g.GetGuaNo(), r.no) << r.name;
        EXPECT_EQ(g.GetGuaName(), r.name) << r.no;
        seen.insert(CGuaEngine::HexagramNumber(r.top, r.bottom));
    }
    EXPECT_EQ(seen.size(), 64u);
    for (int top = 1; top <= 8; ++top)
        for (int bottom = 1; bottom <= 8; ++bottom) {
            const int no = CGuaEngine::HexagramNumber(top, bottom);
            // A fallback number 0 would make `kKingWen[no - 1]` read before the array, so the test
            // stops here first.
            ASSERT_GE(no, 1);
            EXPECT_EQ(kKingWen[no - 1].top, top);
            EXPECT_EQ(kKingWen[no - 1].bottom, bottom);
        }
    // A pure hexagram is named after its trigram.
    for (int t = 1; t <= 8; ++t)
        EXPECT_EQ(CGuaEngine::HexagramName(t, t), CGuaEngine::TrigramName(t));
}

TEST(CGuaEngine, TrigramTables)
{
    // Indexed by trigram number minus one. The element numbers follow `WuxingName`'s order 金木水火土:
    // 乾兑 are 1, 离 is 4, 震巽 are 2, 坎 is 3, 艮坤 are 5.
    const char *names[] = {"乾", "兑", "离", "震", "巽", "坎", "艮", "坤"};
    const int wuxing[] = {1, 1, 4, 2, 2, 3, 5, 5};
    for (int t = 1; t <= 8; ++t) {
        EXPECT_EQ(CGuaEngine::TrigramName(t), names[t - 1]);
        EXPECT_EQ(CGuaEngine::TrigramWuxing(t), wuxing[t - 1]);
        EXPECT_EQ(CGuaEngine::TrigramBitmap(t), std::string(names[t - 1]) + ".bmp");
        EXPECT_EQ(CGuaEngine::TrigramFromLines(CGuaEngine::TrigramLine(t, 0), CGuaEngine::TrigramLine(t, 1),
                                               CGuaEngine::TrigramLine(t, 2)),
                  t);
    }
    // The earlier-heaven number is 8 minus the lines read as binary, bottom line most significant.
    for (int t = 1; t <= 8; ++t)
        EXPECT_EQ(8 - (4 * CGuaEngine::TrigramLine(t, 0) + 2 * CGuaEngine::TrigramLine(t, 1) +
                       CGuaEngine::TrigramLine(t, 2)),
                  t);
    const char *elements[] = {"金", "木", "水", "火", "土"};
    for (int e = 1; e <= 5; ++e)
        EXPECT_EQ(CGuaEngine::WuxingName(e), elements[e - 1]);
}

// Trigram numbers outside 1..8 give a blank name, an empty bitmap and element 0. A changing line
// of 0 leaves no changed trigrams (-1). An engine built from bad trigrams reports hexagram 0 and
// an empty judgment.
TEST(CGuaEngine, OutOfRangeNumbersFallBack)
{
    for (int t : {0, 9, -1}) {
        EXPECT_EQ(CGuaEngine::TrigramName(t), " ");
        EXPECT_EQ(CGuaEngine::TrigramBitmap(t), "");
        EXPECT_EQ(CGuaEngine::TrigramWuxing(t), 0);
    }
    EXPECT_EQ(CGuaEngine::WuxingName(0), " ");
    EXPECT_EQ(CGuaEngine::WuxingName(6), " ");
    const CGuaEngine g(1, 1, 0, "子", "子", false);
    EXPECT_EQ(g.GetChangedTop(), -1);
    EXPECT_EQ(g.GetChangedBottom(), -1);
    const CGuaEngine broken(-1, 9, 7, "", "", true); // no crash, only fallbacks
    EXPECT_EQ(broken.GetGuaNo(), 0);
    EXPECT_EQ(broken.GetChangedTop(), -1);
    EXPECT_EQ(broken.GetJudgment(), "");
}

TEST(CGuaEngine, WorkedExample)
{
    const auto r = MakeReading(1, 4, 2, "酉", "辰");
    EXPECT_EQ(r.zhu->GetGuaNo(), 25);
    EXPECT_EQ(r.zhu->GetGuaName(), "无妄");
    const int lines[] = {1, 0, 0, 1, 1, 1};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(r.zhu->m_yao[i], lines[i - 1]) << "line " << i;
    EXPECT_EQ(r.zhu->GetMutualTop(), 5);
    EXPECT_EQ(r.zhu->GetMutualBottom(), 7);
    EXPECT_EQ(r.hu->GetGuaNo(), 53);
    EXPECT_EQ(r.hu->GetGuaName(), "渐");
    EXPECT_EQ(r.bian->GetGuaNo(), 10);
    EXPECT_EQ(r.bian->GetGuaName(), "履");
    EXPECT_EQ(r.zhu->GetTopBitmap(), "乾.bmp");
    EXPECT_EQ(r.zhu->GetBottomBitmap(), "震.bmp");
    EXPECT_EQ(r.zhu->GetAnalysis(),
              "二爻为动爻，故上卦为体，下卦为用。体卦乾金在酉月为旺地，临日建辰为生地，受用卦震木之耗。");
    EXPECT_EQ(r.hu->GetAnalysis(),
              "上卦为体，下卦为用。体卦巽木在酉月为死地，临日建辰为休囚之地，受用卦艮土之耗。");
    // Every engine of a reading shares the changing line and the branches.
    for (const CGuaEngine *g : {r.zhu.get(), r.hu.get(), r.bian.get()}) {
        EXPECT_EQ(g->m_change_yao, 2);
        EXPECT_EQ(g->m_month_zhi, "酉");
        EXPECT_EQ(g->m_day_zhi, "辰");
    }
    // Only the main hexagram shows its lines.
    EXPECT_TRUE(r.zhu->m_show_yao);
    EXPECT_FALSE(r.hu->m_show_yao);
    EXPECT_FALSE(r.bian->m_show_yao);
}

TEST(CGuaEngine, KnownMutualAndChangedHexagrams)
{
    struct Case {
        int top, bottom, line;
        int mutual, changed;
    };
    const Case cases[] = {
        {1, 1, 1, 1, 44},  // 乾 → 姤 on line 1
        {1, 1, 6, 1, 43},  // 乾 → 夬 on line 6
        {8, 8, 1, 2, 24},  // 坤 → 复
        {6, 3, 3, 64, 3},  // 既济: mutual 未济, line 3 gives 屯
        {3, 6, 5, 63, 6},  // 未济: mutual 既济, line 5 gives 讼
    };
    for (const Case &c : cases) {
        const auto r = MakeReading(c.top, c.bottom, c.line, "子", "子");
        EXPECT_EQ(r.hu->GetGuaNo(), c.mutual) << c.top << c.bottom << c.line;
        EXPECT_EQ(r.bian->GetGuaNo(), c.changed) << c.top << c.bottom << c.line;
    }
}

// Covers all 8 × 8 × 6 casts. The branches are fixed at 寅 because only structure is checked here.
TEST(CGuaEngine, DerivedHexagramsKeepTheirInvariantsForEveryCast)
{
    for (int top = 1; top <= 8; ++top)
        for (int bottom = 1; bottom <= 8; ++bottom)
            for (int line = 1; line <= 6; ++line) {
                SCOPED_TRACE(testing::Message() << top << "/" << bottom << " line " << line);
                const auto r = MakeReading(top, bottom, line, "寅", "寅");
                const CGuaEngine &zhu = *r.zhu;
                const CGuaEngine &bian = *r.bian;
                // A changing line in the lower half (1..3) leaves the upper trigram alone, and one
                // in the upper half leaves the lower trigram alone.
                if (line <= 3)
                    EXPECT_EQ(bian.m_top_gua, top);
                else
                    EXPECT_EQ(bian.m_bottom_gua, bottom);
                for (int i = 1; i <= 6; ++i)
                    EXPECT_EQ(bian.m_yao[i], i == line ? 1 - zhu.m_yao[i] : zhu.m_yao[i]);
                // Flipping the same line again gives back the main hexagram.
                const CGuaEngine back(bian.GetChangedTop(), bian.GetChangedBottom(), line, "寅", "寅", false);
                EXPECT_EQ(back.GetGuaNo(), zhu.GetGuaNo());
                // The mutual hexagram is made of the main's lines 2, 3, 4 and 3, 4, 5.
                const int want[] = {zhu.m_yao[2], zhu.m_yao[3], zhu.m_yao[4], zhu.m_yao[3], zhu.m_yao[4], zhu.m_yao[5]};
                for (int i = 1; i <= 6; ++i)
                    EXPECT_EQ(r.hu->m_yao[i], want[i - 1]);
                // Body and use follow the main hexagram's changing line in all three.
                for (const CGuaEngine *g : {r.zhu.get(), r.hu.get(), r.bian.get()}) {
                    EXPECT_EQ(g->m_ti_gua, line > 3 ? g->m_bottom_gua : g->m_top_gua);
                    EXPECT_EQ(g->m_yong_gua, line > 3 ? g->m_top_gua : g->m_bottom_gua);
                }
            }
}

} // namespace
