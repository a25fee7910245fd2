/*
 * Tests the TiYong helpers and the analysis sentence that CGuaEngine builds from them. Branches
 * map to a month index counted from 寅 and a day index counted from 子, and both indexes must give
 * the same element. Two 5×5 tables, written out here, fix the strength word for a branch's element
 * acting on the body's element and the relation word for the use trigram's element acting on the
 * body's. Through MakeReading, the sentence tests also check that only the main hexagram names its
 * changing line, and how empty or unknown branches read.
 */
#include "casting/CGuaEngine.h"
#include "casting/TiYongAnalysis.h"

#include <gtest/gtest.h>

namespace TiYong = tanvel::TiYong;
using tanvel::CGuaEngine;

namespace {

TEST(TiYong, BranchIndexesAndElements)
{
    struct Row {
        const char *branch;
        int month, day;
        const char *element;
    };
    // Each branch's month index is its day index shifted by two places: 寅 is month 1 but day 3,
    // and 子 is month 11 but day 1.
    const Row rows[] = {
        {"子", 11, 1, "水"}, {"丑", 12, 2, "土"}, {"寅", 1, 3, "木"},  {"卯", 2, 4, "木"},
        {"辰", 3, 5, "土"},  {"巳", 4, 6, "火"},  {"午", 5, 7, "火"},  {"未", 6, 8, "土"},
        {"申", 7, 9, "金"},  {"酉", 8, 10, "金"}, {"戌", 9, 11, "土"}, {"亥", 10, 12, "水"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(TiYong::MonthIndex(r.branch), r.month) << r.branch;
        EXPECT_EQ(TiYong::DayIndex(r.branch), r.day) << r.branch;
        EXPECT_EQ(TiYong::ElementName(TiYong::ElementOfMonthIndex(r.month)), r.element) << r.branch;
        EXPECT_EQ(TiYong::ElementName(TiYong::ElementOfDayIndex(r.day)), r.element) << r.branch;
    }
    // Only an exact single branch is accepted. Empty input, whitespace, two branches, a stem and a
    // trailing space all give 0.
    for (const char *unknown : {"", " ", "子丑", "甲", "寅 "}) {
        EXPECT_EQ(TiYong::MonthIndex(unknown), 0) << unknown;
        EXPECT_EQ(TiYong::DayIndex(unknown), 0) << unknown;
    }
}

// [branch element][body element], elements 金 木 水 火 土.
constexpr const char *kStrength[5][5] = {
    /* 金 */ {"旺地", "死地", "生地", "休囚之地", "休囚之地"},
    /* 木 */ {"休囚之地", "旺地", "休囚之地", "生地", "死地"},
    /* 水 */ {"休囚之地", "生地", "旺地", "死地", "休囚之地"},
    /* 火 */ {"死地", "休囚之地", "休囚之地", "旺地", "生地"},
    /* 土 */ {"生地", "休囚之地", "死地", "休囚之地", "旺地"},
};
// [use element][body element].
constexpr const char *kRelation[5][5] = {
    /* 金 */ {"助", "克", "生", "耗", "泄"},
    /* 木 */ {"耗", "助", "泄", "生", "克"},
    /* 水 */ {"泄", "生", "助", "克", "耗"},
    /* 火 */ {"克", "泄", "耗", "助", "生"},
    /* 土 */ {"生", "耗", "克", "泄", "助"},
};

TEST(TiYong, StrengthAndRelationWords)
{
    // Indexes 1..5 follow the order 金 木 水 火 土. Anything outside that range makes either word a
    // single space.
    for (int a = 1; a <= 5; ++a)
        for (int b = 1; b <= 5; ++b) {
            EXPECT_EQ(TiYong::StrengthWord(a, b), kStrength[a - 1][b - 1]) << a << " on " << b;
            EXPECT_EQ(TiYong::RelationWord(a, b), kRelation[a - 1][b - 1]) << a << " on " << b;
        }
    for (int bad : {0, 6, -1}) {
        EXPECT_EQ(TiYong::StrengthWord(bad, 1), " ");
        EXPECT_EQ(TiYong::StrengthWord(1, bad), " ");
        EXPECT_EQ(TiYong::RelationWord(bad, 1), " ");
        EXPECT_EQ(TiYong::RelationWord(1, bad), " ");
    }
}

TEST(TiYong, EveryBranchPairInTheSentence)
{
    const char *branches[] = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
    // With a changing line from 1 to 3, the upper trigram is the body and the lower trigram 8 is
    // the use, which the sentence names 坤土. That is why the relation comes from kRelation row 4
    // (土). The month's strength is looked up through the day index, which is sound because the
    // first test proves that both indexes give the same element.
    for (int body = 1; body <= 8; ++body)
        for (const char *month : branches)
            for (const char *day : branches) {
                // Upper trigram is the body for a changing line 1..3.
                const CGuaEngine g(body, 8, 1, month, day, false);
                const int e = CGuaEngine::TrigramWuxing(body);
                const std::string want =
                    "上卦为体，下卦为用。体卦" + CGuaEngine::TrigramName(body) + CGuaEngine::WuxingName(e) + "在" +
                    month + "月为" + kStrength[TiYong::ElementOfDayIndex(TiYong::DayIndex(month)) - 1][e - 1] +
                    "，临日建" + day + "为" + kStrength[TiYong::ElementOfDayIndex(TiYong::DayIndex(day)) - 1][e - 1] +
                    "，受用卦坤土之" + kRelation[4][e - 1] + "。";
                ASSERT_EQ(g.GetAnalysis(), want);
            }
}

TEST(TiYong, SameBranchSameWordAsMonthAndAsDay)
{
    // 寅 is month 1 but day 3; an earth branch makes 土 prosper and 金 be born.
    for (const char *b : {"寅", "辰", "未", "戌", "丑"}) {
        // The 寅 branch is wood, and kStrength[木][土] is 死地, while the four earth branches give 旺地
        // both as month and as day.
        const CGuaEngine g(7, 7, 1, b, b, false); // 艮 土 body
        const std::string word = TiYong::ElementOfDayIndex(TiYong::DayIndex(b)) == 5 ? "旺地" : "死地";
        EXPECT_NE(g.GetAnalysis().find("月为" + word + "，"), std::string::npos) << b;
        EXPECT_NE(g.GetAnalysis().find("为" + word + "，受用卦"), std::string::npos) << b;
        if (word == "旺地") {
            // A metal body (乾) on an earth branch gets 生地 for month and day alike, per
            // kStrength[土][金].
            const CGuaEngine metal(1, 8, 1, b, b, false);
            EXPECT_NE(metal.GetAnalysis().find("月为生地，临日建" + std::string(b) + "为生地"), std::string::npos);
        }
    }
}

TEST(TiYong, ClauseOnlyOnTheMainHexagramAndUnknownBranches)
{
    const char *clauses[] = {"初爻", "二爻", "三爻", "四爻", "五爻", "六爻"};
    for (int line = 1; line <= 6; ++line) {
        // MakeReading yields the main, mutual and changed hexagrams. Only the main one starts with
        // the changing-line clause.
        const auto r = tanvel::MakeReading(2, 2, line, "午", "申");
        EXPECT_EQ(r.zhu->GetAnalysis().rfind(std::string(clauses[line - 1]) + "为动爻，故", 0), 0u);
        EXPECT_EQ(r.hu->GetAnalysis().find("为动爻"), std::string::npos);
        EXPECT_EQ(r.bian->GetAnalysis().find("为动爻"), std::string::npos);
        // A pure hexagram: body and use share their element.
        EXPECT_NE(r.zhu->GetAnalysis().find("之助。"), std::string::npos);
        EXPECT_NE(r.zhu->GetAnalysis().find(line > 3 ? "故下卦为体，上卦为用。" : "故上卦为体，下卦为用。"),
                  std::string::npos);
    }
    const CGuaEngine unknown(1, 4, 2, "X", "", true);
    // An unknown month "X" and an empty day both give the blank strength word " ", and the day
    // branch prints as nothing. With body 乾金 and use 震木 the relation is kRelation[木][金], which is
    // 耗.
    EXPECT_EQ(unknown.GetAnalysis(), "二爻为动爻，故上卦为体，下卦为用。体卦乾金在X月为 ，临日建为 ，受用卦震木之耗。");
}

} // namespace
