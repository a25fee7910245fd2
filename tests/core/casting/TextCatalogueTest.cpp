/*
 * Checks the static text catalogue in two ways: against its ids and row formats, and through the
 * CGuaEngine getters that read it. The ids must form exactly two contiguous blocks. From the
 * quoted rows, the first block gives eight rows per hexagram: title, judgment and six line texts,
 * so hexagram n starts at 2001 + 8·(n−1). The second block gives ten rows per hexagram: modern
 * title, description, six advices, ratings and a blank, so hexagram n starts at 4000 + 10·(n−1).
 * The helpers rebuild expected numerals, trigram pairs and line labels, and CGuaEngine supplies
 * each line's polarity.
 */
#include "casting/CGuaEngine.h"
#include "casting/CatalogueData.h"
#include "casting/TextCatalogue.h"

#include <gtest/gtest.h>

#include <regex>

namespace Cat = tanvel::TextCatalogue;
using tanvel::CGuaEngine;

namespace {

// Digits one to nine; index i holds the numeral for i + 1.
const char *const kNumerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};

// Chinese numeral of 1..64 as the titles write it: 十一, 二十, 三十三 …
std::string Numeral(int n)
{
    // The tens are written before 十 only from twenty up. For example, 10 gives 十, 11 gives 十一, 20
    // gives 二十, 33 gives 三十三, and 7 gives just 七.
    const int tens = n / 10, ones = n % 10;
    std::string s;
    if (tens > 1)
        s += kNumerals[tens - 1];
    if (tens >= 1)
        s += "十";
    if (ones)
        s += kNumerals[ones - 1];
    return s;
}

// Searches all 64 upper and lower pairs for the one that HexagramNumber maps to n. The result {0,
// 0} means no pair maps to n.
std::pair<int, int> Trigrams(int n) // upper, lower
{
    for (int top = 1; top <= 8; ++top)
        for (int bottom = 1; bottom <= 8; ++bottom)
            if (CGuaEngine::HexagramNumber(top, bottom) == n)
                return {top, bottom};
    return {0, 0};
}

std::string LineLabel(int k, bool yang)
{
    // A yang line is labelled 九 and a yin line 六. The first and sixth lines take 初 or 上 in front,
    // and the middle lines take their number after it. For example, a yang third line gives 九三 and
    // a yin first line gives 初六.
    const std::string nine = yang ? "九" : "六";
    if (k == 1)
        return "初" + nine;
    if (k == 6)
        return "上" + nine;
    return nine + kNumerals[k - 1];
}

TEST(TextCatalogue, HoldsExactlyTheTwoBlocks)
{
    std::vector<int> ids;
    // Compared as ordered vectors, so a gap, duplicate or out-of-order id in kCatalogueEntries
    // fails the test.
    for (std::size_t i = 0; i < tanvel::kCatalogueSize; ++i)
        ids.push_back(tanvel::kCatalogueEntries[i].id);
    std::vector<int> want;
    for (int id = 2001; id <= 2512; ++id)
        want.push_back(id);
    for (int id = 4000; id <= 4639; ++id)
        want.push_back(id);
    EXPECT_EQ(ids, want);
}

TEST(TextCatalogue, EveryHexagramHasWellFormedEntries)
{
    // The ratings row is six groups of six digits, one group per line, joined by four dashes.
    const std::regex rating("(\\d{6}----){5}\\d{6}");
    // Entries must use full-width punctuation, so any of these ASCII marks is a failure.
    const std::regex halfWidth("[,.;:!?()\\[\\]]");
    for (int n = 1; n <= 64; ++n) {
        SCOPED_TRACE(testing::Message() << "hexagram " << n);
        const auto [top, bottom] = Trigrams(n);
        // The engine is built only to read m_yao, indexed 1..6 with 1 for a yang line.
        const CGuaEngine g(top, bottom, 1, "子", "子", false);
        const std::string title = std::string(Cat::GetText(Cat::TitleId(n)));
        EXPECT_TRUE(title.ends_with("（" + Numeral(n) + "）")) << title;
        // Only hexagram 33 has a modern title that differs from the classic one (遁 instead of 遯).
        EXPECT_EQ(Cat::GetText(Cat::ModernTitleId(n)), n == 33 ? "遁（三十三）" : title);
        const std::string name = title.substr(0, title.find("（"));
        EXPECT_TRUE(Cat::GetText(Cat::JudgmentId(n)).starts_with(name + "："));
        for (int k = 1; k <= 6; ++k) {
            const std::string_view line = Cat::GetText(Cat::YaoTextId(n, k));
            EXPECT_TRUE(line.starts_with(LineLabel(k, g.m_yao[k] == 1) + "　　")) << line;
            // In UTF-8 each CJK character and ideographic space takes three bytes. So the label (6
            // bytes) plus the two spaces (6 bytes) plus one character make 15 bytes, and a line
            // text must be longer than that.
            EXPECT_GT(line.size(), 6 + 6 + 3u) << line;
            const std::string_view advice = Cat::GetText(Cat::AdviceId(n, k));
            EXPECT_GT(advice.size(), 30u) << advice;
            EXPECT_FALSE(std::regex_search(std::string(advice), halfWidth)) << advice;
            EXPECT_FALSE(std::regex_search(std::string(line), halfWidth)) << line;
        }
        // Trigrams that are the same give 同卦 and different ones give 异卦. The lower trigram is
        // named first, after 下.
        const std::string opening = std::string(top == bottom ? "这个卦是同卦（下" : "这个卦是异卦（下") +
                                    CGuaEngine::TrigramName(bottom) + "上" + CGuaEngine::TrigramName(top) + "）相叠。";
        EXPECT_TRUE(Cat::GetText(Cat::DescriptionId(n)).starts_with(opening));
        const std::string ratings(Cat::GetText(Cat::RatingId(n)));
        ASSERT_TRUE(std::regex_match(ratings, rating)) << ratings;
        // Every decoded rating, three per line, must lie between 15 and 85 inclusive.
        for (int k = 1; k <= 6; ++k)
            for (int r : Cat::Ratings(n, k)) {
                EXPECT_GE(r, 15) << ratings;
                EXPECT_LE(r, 85) << ratings;
            }
        // The row after the ratings row is a single space, the tenth slot of the block.
        EXPECT_EQ(Cat::GetText(Cat::RatingId(n) + 1), " ");
    }
}

TEST(TextCatalogue, QuotedRowsAreExact)
{
    EXPECT_EQ(Cat::GetText(2001), "乾（一）");
    EXPECT_EQ(Cat::GetText(2002), "乾：元亨，利贞。");
    EXPECT_EQ(Cat::GetText(2003), "初九　　潜龙，勿用。");
    EXPECT_EQ(Cat::GetText(2008), "上九　　亢龙，有悔。 "); // trailing space kept
    EXPECT_EQ(Cat::GetText(2512), "上九　　有孚，于饮酒，无咎。濡其首，有孚，失是。");
    EXPECT_EQ(Cat::GetText(4002), "卦象显示，应看准时机，顺势购进股票，可获利，风险不大。");
    EXPECT_EQ(Cat::GetText(4008), "757040----303030----657526----757550----502660----402660");
    EXPECT_EQ(Cat::GetText(4018), "252525----404026----757550----202020----757550----252550");
    EXPECT_EQ(Cat::GetText(4320), "遁（三十三）");
    EXPECT_EQ(Cat::GetText(2257), "遯（三十三）");
    EXPECT_TRUE(Cat::GetText(4001).starts_with("这个卦是同卦（下乾上乾）相叠。"));
}

TEST(TextCatalogue, UnknownIdsAreEmpty)
{
    // Ids just outside each block, zero and negatives all read as empty text.
    for (int id : {0, -1, 2000, 2513, 3999, 4640, 100000})
        EXPECT_EQ(Cat::GetText(id), "") << id;
}

TEST(TextCatalogue, AdviceAndRatingsOfALine)
{
    EXPECT_EQ(Cat::AdviceText(1, 1), "    卦象显示，应看准时机，顺势购进股票，可获利，风险不大。");
    EXPECT_EQ(Cat::AdviceText(64, 6), "    " + std::string(Cat::GetText(4637)));
    struct Case {
        int n, k, a, b, c;
    };
    for (const Case &c : {Case{1, 1, 75, 70, 40}, Case{1, 3, 65, 75, 26}, Case{1, 4, 75, 75, 50},
                          Case{2, 4, 20, 20, 20}, Case{64, 6, 26, 26, 50}}) {
        const auto r = Cat::Ratings(c.n, c.k);
        EXPECT_EQ(r[0], c.a) << c.n << "/" << c.k;
        EXPECT_EQ(r[1], c.b) << c.n << "/" << c.k;
        EXPECT_EQ(r[2], c.c) << c.n << "/" << c.k;
    }
}

TEST(TextCatalogue, MalformedRatingStringsReadAsZero)
{
    using R = std::array<int, 3>;
    // The string is split into six-digit groups and the line picks a group. A missing pair gives
    // 0, as does a pair that is not two digits ("x0"), and so does a line outside 1..6.
    EXPECT_EQ(Cat::DecodeRatings("", 1), (R{0, 0, 0}));
    EXPECT_EQ(Cat::DecodeRatings("7570", 1), (R{75, 70, 0}));
    EXPECT_EQ(Cat::DecodeRatings("75x040", 1), (R{75, 0, 40}));
    EXPECT_EQ(Cat::DecodeRatings("757040----3030", 2), (R{30, 30, 0}));
    EXPECT_EQ(Cat::DecodeRatings("757040", 0), (R{0, 0, 0}));
    EXPECT_EQ(Cat::DecodeRatings("757040", 7), (R{0, 0, 0}));
}

TEST(CGuaEngineTexts, FollowTheKingWenNumberAndLine)
{
    const CGuaEngine qian(1, 1, 6, "子", "子", true);
    EXPECT_EQ(qian.GetJudgment(), "乾：元亨，利贞。");
    EXPECT_EQ(qian.GetYaoText(), "上九　　亢龙，有悔。 ");
    EXPECT_EQ(qian.GetDescription(), Cat::GetText(4001));
    const CGuaEngine weiji(3, 6, 6, "子", "子", true);
    EXPECT_EQ(weiji.GetYaoText(), Cat::GetText(2512));
    EXPECT_EQ(weiji.GetDescription(), Cat::GetText(4631));
    const CGuaEngine wuwang(1, 4, 2, "子", "子", true);
    EXPECT_EQ(wuwang.GetJudgment(), Cat::GetText(2194));
    EXPECT_EQ(wuwang.GetYaoText(), Cat::GetText(2196));
    EXPECT_EQ(wuwang.GetDescription(), Cat::GetText(4241));
}

} // namespace
