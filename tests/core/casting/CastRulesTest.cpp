/*
 * Tests the casting rules. `CombineCast` turns two numbers `p` and `q`, a combination way and its
 * value `c` into upper trigram, lower trigram and changing line. The helpers that give `c`
 * (`StockCodeSum` and `MarketNumber`) are tested too, along with the texts and `DrawDigits`, which
 * takes six digits from a seeded `CCastRandom`.
 */
#include "casting/CastRules.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>

using namespace tanvel;

namespace {

struct CombineCase {
    const char *name;
    // 0 is no combination, 1 is a stock code and 2 is the market, as `CombinationText` shows.
    int way;
    int p;
    int q;
    int c;
    CastResult expected;
};

void PrintTo(const CombineCase &c, std::ostream *os)
{
    *os << c.name;
}

// S = 15 is the digit sum of 600036; T = 2025 is 2011 + 10 + 4.
const CombineCase kCombineCases[] = {
    {"time 10:25:47", 0, 10, 72, 0, {2, 8, 4}},
    {"time 10:25:47 stock code", 1, 10, 72, 15, {7, 2, 1}},
    {"time 10:25:47 market", 2, 10, 72, 2025, {1, 2, 1}},
    {"time 0:0:0", 0, 0, 0, 0, {8, 8, 6}},
    {"time 9:5:7", 0, 9, 12, 0, {1, 4, 3}},
    {"time 9:5:7 stock code", 1, 9, 12, 15, {7, 5, 6}},
    {"time 9:5:7 market", 2, 9, 12, 2025, {1, 5, 6}},
    {"time 14:30:0", 0, 14, 30, 0, {6, 6, 2}},
    {"time 23:59:59", 0, 23, 118, 0, {7, 6, 3}},
    {"time 10:0:1", 0, 10, 1, 0, {2, 1, 5}},
    {"stock code 000000", 1, 10, 72, 0, {8, 2, 4}},
    {"digits 808371", 0, 16, 11, 0, {8, 3, 3}},
    {"digits 808371 stock code", 1, 16, 11, 15, {7, 3, 6}},
    {"digits 808371 market", 2, 16, 11, 2025, {1, 3, 6}},
    {"digits 124812", 0, 7, 11, 0, {7, 3, 6}},
    {"digits 124812 stock code", 1, 7, 11, 15, {7, 2, 3}},
    {"digits 801729", 0, 9, 18, 0, {1, 2, 3}},
    {"digits 801729 stock code", 1, 9, 18, 15, {7, 3, 6}},
    {"digits 801729 market", 2, 9, 18, 2025, {1, 3, 6}},
    {"digits 032760", 0, 5, 13, 0, {5, 5, 6}},
    {"strokes 8 and 13", 0, 8, 13, 0, {8, 5, 3}},
    {"strokes 8 and 13 stock code", 1, 8, 13, 15, {7, 5, 6}},
    {"same stroke value 4 twice", 0, 4, 4, 0, {4, 4, 2}},
};

class CombineCastTest : public testing::TestWithParam<CombineCase> {};

TEST_P(CombineCastTest, GivesTrigramsAndLine)
{
    const CombineCase &c = GetParam();
    EXPECT_EQ(CombineCast(c.way, c.p, c.q, c.c), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CombineCastTest, testing::ValuesIn(kCombineCases));

TEST(CastRules, CombinationNumbersAndTexts)
{
    EXPECT_EQ(StockCodeSum("600036"), 15);
    EXPECT_EQ(StockCodeSum("000000"), 0);
    EXPECT_EQ(StockCodeSum("999999"), 54);
    // Year plus month plus day: 2011+10+4 = 2025 and 2016+12+31 = 2059.
    EXPECT_EQ(MarketNumber(COleDateTime(2011, 10, 4)), 2025);
    EXPECT_EQ(MarketNumber(COleDateTime(2016, 12, 31)), 2059);
    EXPECT_EQ(CombinationText(0, "600036"), "无");
    EXPECT_EQ(CombinationText(1, "600036"), "股票代码：600036");
    EXPECT_EQ(CombinationText(2, "600036"), "股市行情");
}

TEST(CastRules, ClockTextHasNoLeadingZeros)
{
    EXPECT_EQ(ClockText(0, 0, 0), "0:0:0");
    EXPECT_EQ(ClockText(9, 5, 7), "9:5:7");
    EXPECT_EQ(ClockText(14, 30, 0), "14:30:0");
    EXPECT_EQ(ClockText(23, 59, 59), "23:59:59");
}

struct DrawCase {
    std::uint32_t seed;
    std::array<int, 6> digits;
};

void PrintTo(const DrawCase &c, std::ostream *os)
{
    *os << "seed " << c.seed;
}

// `r0` in the notes is the first nonzero draw, and the first digit is `r0` mod 10. For example,
// 9658 gives 8.
const DrawCase kDrawCases[] = {
    {1317715200u, {8, 0, 8, 3, 7, 1}}, // r0 9658
    {1317715201u, {1, 2, 4, 8, 1, 2}}, // r0 9661
    {0u, {8, 0, 1, 7, 2, 9}},          // r0 38
    {2529752641u, {0, 3, 2, 7, 6, 0}}, // r0 32760: limit 0, n = r0
    {2708534849u, {8, 0, 1, 7, 2, 9}}, // first draw 0, skipped; then as seed 0
};

class DrawDigitsTest : public testing::TestWithParam<DrawCase> {};

TEST_P(DrawDigitsTest, SixDigitsOfTheSeed)
{
    CCastRandom random(GetParam().seed);
    EXPECT_EQ(DrawDigits(random), GetParam().digits) << GetParam().seed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, DrawDigitsTest, testing::ValuesIn(kDrawCases));

TEST(CastRules, DigitsStayInTheirBounds)
{
    // The first digit is r0 mod 10 and never all six are 0; the second is 0..3.
    for (std::uint32_t seed = 1317715200u; seed < 1317715200u + 3000u; ++seed) {
        // Repeats `DrawDigits`' skip of zero draws on a second generator with the same seed, to
        // find `r0` independently.
        CCastRandom probe(seed);
        int r0 = 0;
        while (r0 == 0)
            r0 = probe.Next();
        CCastRandom random(seed);
        const auto d = DrawDigits(random);
        ASSERT_EQ(d[0], r0 % 10) << seed;
        ASSERT_LE(d[1], 3) << seed;
        for (const int digit : d) {
            ASSERT_GE(digit, 0) << seed;
            ASSERT_LE(digit, 9) << seed;
        }
        // `std::array<int, 6>{}` is all zeros, so this rejects a draw of six zeros.
        ASSERT_NE(d, (std::array<int, 6>{})) << seed;
    }
}

} // namespace
