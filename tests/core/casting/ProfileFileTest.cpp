/*
 * Checks ParseProfile on GBK profile texts. The wealth trend follows 【财运走势】: one byte for the
 * year, one for the first month, then twelve monthly values. The chart and the reading are the
 * texts between their start and end markers. The cases cover cut-off and malformed trends, missing
 * or misordered markers, the 50000-byte limit, and FindGbk matching only on character boundaries.
 */
#include "base/GbkText.h"
#include "casting/ProfileFile.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace tanvel;

namespace {

// The tests are written in UTF-8, but the parser reads GBK, so every Chinese string goes through
// this conversion.
std::string G(const char *utf8) { return Utf8ToGbk(utf8); }

const std::string kTrend = G("【财运走势】");

// Copies the month array into a vector so that it compares directly with the expected lists.
std::vector<int> Months(const ProfileFile &p) { return {p.m_months.begin(), p.m_months.end()}; }

// The known values, with -1 where a value is unknown.
std::vector<int> Values(const ProfileFile &p)
{
    // Merges m_has_value and m_values into one list, so that an unknown value cannot be mistaken
    // for a known 0.
    std::vector<int> out;
    for (std::size_t k = 0; k < p.m_values.size(); ++k)
        out.push_back(p.m_has_value[k] ? p.m_values[k] : -1);
    return out;
}

TEST(ProfileFile, ReadsTheWealthTrend)
{
    // Worked through: 'B' gives 2011, ending in 2012. '3' makes the months run 3..12 and then 1,
    // 2. The capitals count from 'A' as 0, so A, C, E give 0, 2, 4 and P gives 15.
    const ProfileFile p = ParseProfile(G("财运如下：") + kTrend + "B3ACEGIKMOPNLJ\r\n");
    ASSERT_TRUE(p.m_has_year);
    EXPECT_EQ(p.m_start_year, 2011);
    EXPECT_EQ(p.m_end_year, 2012);
    ASSERT_TRUE(p.m_has_months);
    EXPECT_EQ(Months(p), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2}));
    EXPECT_EQ(Values(p), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, 15, 13, 11, 9}));
}

TEST(ProfileFile, YearByte)
{
    // The year is known only for 'B' through 'K', which give 2011 through 2020. Any other byte,
    // including 'A', 'L' and lower case, leaves both years 0.
    const struct {
        char byte;
        int year; // 0: unknown
    } cases[] = {
        {'B', 2011}, {'C', 2012}, {'K', 2020}, // the whole range
        {'A', 0},    {'L', 0},    {'1', 0},    {'b', 0}, {'\xB0', 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.byte);
        const ProfileFile p = ParseProfile(kTrend + c.byte + "3000000000000");
        EXPECT_EQ(p.m_has_year, c.year != 0);
        EXPECT_EQ(p.m_start_year, c.year);
        EXPECT_EQ(p.m_end_year, c.year ? c.year + 1 : 0);
        EXPECT_TRUE(p.m_has_months); // the rest of the trend does not depend on the year
    }
}

TEST(ProfileFile, FirstMonthByteAndTheYearEnd)
{
    // '1'..'9' give a first month of 1..9 and 'A'..'C' give 10..12, and the months then wrap past
    // 12. Any other byte leaves all twelve months 0.
    const struct {
        char byte;
        std::vector<int> months; // empty: unknown
    } cases[] = {
        {'1', {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {'9', {9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8}},
        {'A', {10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {'B', {11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {'C', {12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {'0', {}},
        {'D', {}},
        {'c', {}},
        {' ', {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.byte);
        const ProfileFile p = ParseProfile(kTrend + "B" + c.byte + "000000000000");
        EXPECT_EQ(p.m_has_months, !c.months.empty());
        EXPECT_EQ(Months(p), c.months.empty() ? std::vector<int>(12, 0) : c.months);
    }
}

TEST(ProfileFile, ValueBytes)
{
    // A digit and a capital can give the same value: '0' and 'A' both give 0, and 'B' gives 1, the
    // same as '1'.
    const struct {
        const char *bytes;
        std::vector<int> values;
    } cases[] = {
        {"0123456789AB", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}},
        {"ABCDEFGXYZ09", {0, 1, 2, 3, 4, 5, 6, 23, 24, 25, 0, 9}},
        // Bytes that are neither digits nor capitals say nothing.
        {"1a2-3 4\r\n5z", {1, -1, 2, -1, 3, -1, 4, -1, -1, 5, -1, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Values(ParseProfile(kTrend + "B3" + c.bytes)), c.values);
    }
}

TEST(ProfileFile, TrendCutShortLeavesTheRestUnknown)
{
    const std::string full = "B3ACEGIKMOPNLJ";
    const std::vector<int> all = {0, 2, 4, 6, 8, 10, 12, 14, 15, 13, 11, 9};
    // Each prefix length is tried. The year needs 1 byte and the months 2, and value k needs 3 + k
    // bytes. With n = 5, for example, only values 0..2 are known and the rest stay unknown with
    // value 0.
    for (std::size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE(n);
        const ProfileFile p = ParseProfile(G("前言") + kTrend + full.substr(0, n));
        EXPECT_EQ(p.m_has_year, n >= 1);
        EXPECT_EQ(p.m_has_months, n >= 2);
        for (std::size_t k = 0; k < all.size(); ++k) {
            EXPECT_EQ(p.m_has_value[k], 2 + k < n) << k;
            EXPECT_EQ(p.m_values[k], 2 + k < n ? all[k] : 0) << k;
        }
    }
}

TEST(ProfileFile, TextSections)
{
    // The spaces and line breaks around the texts are kept, so the parser copies the bytes between
    // the markers unchanged.
    const std::string chart = G("  乾造：辛亥  庚寅  丙午  戊子\r\n\r\n    大运：己丑 戊子\r\n");
    const std::string reading = G("    日主丙火生于寅月，木火通明。\r\n  ");
    const struct {
        const char *name;
        std::string file;
        std::string chart, reading;
    } cases[] = {
        {"both, with free text around",
         G("档案说明\r\n【八字排盘】") + chart + G("【八字排盘完】中间的话【八字简批】") + reading +
             G("【八字简批完】\r\n结尾"),
         chart, reading},
        {"sections in the other order",
         G("【八字简批】") + reading + G("【八字简批完】【八字排盘】") + chart + G("【八字排盘完】"), chart, reading},
        {"the first markers count",
         G("【八字排盘】一【八字排盘】二【八字排盘完】三【八字排盘完】"), G("一【八字排盘】二"), ""},
        {"empty section", G("【八字简批】【八字简批完】"), "", ""},
        {"no end marker", G("【八字排盘】") + chart + G("【八字简批】") + reading + G("【八字简批完】"), "", reading},
        {"no start marker", chart + G("【八字排盘完】"), "", ""},
        {"end marker before the start", G("【八字排盘完】甲【八字排盘】乙"), "", ""},
        {"start marker alone", G("【八字简批】"), "", ""},
        {"nothing", "", "", ""},
    };
    // The start marker taken is the first one; the end is the first end marker after it, so a
    // second start marker stays inside the text. A missing end empties only its own section. An
    // end marker found only before the start does not count.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileFile p = ParseProfile(c.file);
        EXPECT_EQ(p.m_chart, c.chart);
        EXPECT_EQ(p.m_reading, c.reading);
    }
}

TEST(ProfileFile, MarkersMissingLeaveEverythingUnknown)
{
    // Without the 【】 brackets none of the names is a marker, so nothing is read and all twelve
    // values are -1.
    const ProfileFile p = ParseProfile(G("财运走势B3ACEGIKMOPNLJ八字排盘八字排盘完"));
    EXPECT_TRUE(p.m_chart.empty());
    EXPECT_TRUE(p.m_reading.empty());
    EXPECT_FALSE(p.m_has_year);
    EXPECT_FALSE(p.m_has_months);
    EXPECT_EQ(Values(p), std::vector<int>(12, -1));
}

TEST(ProfileFile, OnlyTheFirst50000BytesCount)
{
    const std::string start = G("【八字排盘】");
    const std::string end = G("【八字排盘完】"); // 14 bytes
    const struct {
        std::size_t endAt; // where the end marker begins
        bool found;
    } cases[] = {
        {50000 - 14, true},  // ends exactly at the cut
        {50000 - 13, false}, // its last byte is cut off
        {50000, false},      // wholly beyond
    };
    // The end marker is 14 bytes long and is found only if it lies wholly inside the first 50000
    // bytes. The chart is then everything between the two markers.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.endAt);
        std::string file = start + std::string(c.endAt - start.size(), 'x') + end;
        ASSERT_EQ(file.size(), c.endAt + end.size());
        EXPECT_EQ(ParseProfile(file).m_chart.size(), c.found ? c.endAt - start.size() : 0u);
    }

    // The trend's last value lies beyond the cut.
    std::string file = std::string(50000 - 12 - 13, 'x') + kTrend + "B3ACEGIKMOPNLJ";
    // Worked through: 49975 filler bytes plus the 12-byte marker put the trend at 49987. Thirteen
    // bytes fit before 50000, which are the year, the month and values 0..10. Value 11 falls at
    // 50000.
    const ProfileFile p = ParseProfile(file);
    EXPECT_TRUE(p.m_has_year);
    EXPECT_TRUE(p.m_has_value[10]);
    EXPECT_FALSE(p.m_has_value[11]);
}

TEST(ProfileFile, MarkersAreFoundOnCharacterBoundariesOnly)
{
    // "【八字排盘】" is A1BE B0CB D7D6 C5C5 C5CC A1BF: after a lead byte A1 its bytes pair up as
    // other characters (A1A1 BEB0 CBD7 …), so it is no marker there.
    const std::string marker = G("【八字排盘】");
    // FindGbk walks the text character by character. A lead byte always takes the next byte with
    // it, even an ASCII 'a' or '\r', so in both of those cases the marker is found at 2.
    const struct {
        const char *name;
        std::string text;
        std::size_t at;
    } cases[] = {
        {"after a lead byte", "\xA1" + marker, std::string::npos},
        {"after ASCII", "a" + marker, 1},
        {"after a character", G("　") + marker, 2},
        {"the first of two", G("八") + marker + marker, 2},
        {"lead byte with an ASCII trail byte", "\x81" "a" + marker, 2},
        {"lead byte without a trail byte", "\x81\r" + marker, 2},
        {"cut short", marker.substr(0, 11), std::string::npos},
        {"empty text", "", std::string::npos},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindGbk(c.text, marker), c.at) << c.name;
    // The same boundary rule applies inside ParseProfile: a stray lead byte before the trend
    // marker hides it, and the year stays unknown.
    EXPECT_FALSE(ParseProfile("\xA1" + kTrend + "B3ACEGIKMOPNLJ").m_has_year);
}

} // namespace
