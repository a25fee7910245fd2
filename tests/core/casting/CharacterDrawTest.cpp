#include "casting/CharacterDraw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tanvel::CCharacterDraw;

namespace {

// The fixture's markers: A0 after a few characters, B0 where the draw from 5400 first lands, C0 and
// D0 side by side (an empty section 3), a run G0 .. Y0 of empty sections, Z0 beyond the reach.
const std::vector<int> kMarks = {
    10, 174, 376, 378, 1000, 2000,                                          // A0 .. F0
    5000, 5002, 5004, 5006, 5008, 5010, 5012, 5014, 5016, 5018, 5020, 5022, // G0 .. R0
    5024, 5026, 5028, 5030, 5032, 5034, 5036,                               // S0 .. Y0
    5500,                                                                   // Z0
};
constexpr int kLength = 5600;

// A unit that tells its own offset, simplified or traditional (a distinct GBK character each).
std::string Unit(int offset, bool traditional = false)
{
    const int i = offset / 2;
    return {static_cast<char>(0xB0 + i / 94 + (traditional ? 0x20 : 0)), static_cast<char>(0xA1 + i % 94)};
}

std::string Fixture(bool traditional = false, const std::vector<int> &marks = kMarks, int length = kLength)
{
    std::string text;
    std::size_t next = 0;
    for (int offset = 0; offset < length; offset += 2) {
        if (next < marks.size() && marks[next] == offset) {
            text += static_cast<char>('A' + next);
            text += '0';
            ++next;
        } else {
            text += Unit(offset, traditional);
        }
    }
    return text;
}

TEST(CharacterDraw, MarkersOfTheFixture)
{
    const auto marks = CCharacterDraw::FindMarkers(Fixture());
    EXPECT_EQ(std::vector<int>(marks.begin(), marks.end()), kMarks);
}

TEST(CharacterDraw, MissingAndMisplacedMarkers)
{
    const int n = CCharacterDraw::kNoMarker;
    const std::string u = Unit(0);
    const struct {
        std::string text;
        std::vector<int> first; // entries A0, B0, C0, D0; later ones are all missing here
    } rows[] = {
        {"", {n, n, n, n}},
        {u + u, {n, n, n, n}},
        {"A0" + u + "C0", {0, n, 4, n}},        // a missing B0 does not hide C0
        {"B0A0", {2, n, n, n}},                  // B0 before A0 is not taken
        {"B0A0" + u + "B0", {2, 6, n, n}},
        {"A0B0C0D0", {0, 2, 4, 6}},
        {"A", {n, n, n, n}},                     // cut off inside a marker
        {u + "xA0", {3, n, n, n}},              // odd offset: found, but no position lands on it
    };
    for (const auto &r : rows) {
        const auto marks = CCharacterDraw::FindMarkers(r.text);
        for (std::size_t k = 0; k < r.first.size(); ++k)
            EXPECT_EQ(marks[k], r.first[k]) << r.text << " marker " << k;
        for (std::size_t k = r.first.size(); k < marks.size(); ++k)
            EXPECT_EQ(marks[k], n) << r.text << " marker " << k;
    }
}

TEST(CharacterDraw, StartValueClearsTheLowestBitAndWraps)
{
    const struct {
        int r;
        int start;
    } rows[] = {
        {0, 0}, {1, 0}, {5400, 5400}, {5401, 5400}, {5455, 5454}, {5456, 0}, {5457, 0}, {32767, 30},
    };
    for (const auto &r : rows)
        EXPECT_EQ(CCharacterDraw::StartValue(r.r), r.start) << r.r;
}

TEST(CharacterDraw, PositionsCharactersAndStrokeValues)
{
    const struct {
        int r;
        int k; // 0-based word
        int position;
        int bihua;
    } rows[] = {
        {5400, 0, 176, 2},   // (5400 + 200) mod 5426 = 174 is B0: on to its first character
        {5401, 0, 176, 2},
        {5400, 1, 380, 4},   // 376 is C0, 378 D0: an empty section is skipped whole
        {5400, 2, 580, 4},
        {5400, 4, 980, 4},
        {5400, 5, 1180, 5},
        {5400, 10, 2180, 6},
        {5400, 19, 3980, 6},
        {5230, 0, 4, 0},     // before A0
        {5226, 0, 0, 0},     // 5426 mod 5426
        {0, 0, 200, 2},
        {4800, 0, 5038, 25}, // the run G0 .. Y0 skipped whole
        {5454, 0, 228, 2},   // the largest start
        {32767, 0, 230, 2},
        {5200, 0, 5400, 25}, // the last position before the wrap ...
        {5200, 1, 176, 2},   // ... and the first after it, again past B0
    };
    const std::string jtz = Fixture();
    for (const auto &r : rows) {
        CCharacterDraw draw;
        draw.Draw(jtz, r.r);
        EXPECT_EQ(draw.m_word_pos[r.k], r.position) << r.r << " word " << r.k;
        EXPECT_EQ(draw.m_word_bihua[r.k], r.bihua) << r.r << " word " << r.k;
        EXPECT_EQ(draw.m_words[r.k], Unit(r.position)) << r.r << " word " << r.k;
    }
}

TEST(CharacterDraw, SameDrawSameWords)
{
    CCharacterDraw a, b;
    a.Draw(Fixture(), 12345);
    b.Draw(Fixture(), 12345);
    EXPECT_EQ(a.m_words, b.m_words);
    EXPECT_EQ(a.m_word_bihua, b.m_word_bihua);
}

TEST(CharacterDraw, NoCharacterOutsideTheText)
{
    const std::string jtz = Fixture();
    const struct {
        std::string text;
        int offset;
        std::string expected;
    } rows[] = {
        {"", 0, ""},
        {jtz, 176, Unit(176)},
        {jtz, kLength - 2, Unit(kLength - 2)},
        {jtz, kLength - 1, ""},       // one byte left
        {jtz, kLength, ""},
        {jtz, -2, ""},
        {jtz, 174, ""},               // a marker
        {"ab", 0, ""},
        {"\xB0\x7F", 0, ""},          // 0x7F is no trail byte
        {"\xFF\xA1", 0, ""},          // 0xFF is no lead byte
        {"\x81\x40", 0, "\x81\x40"},  // the smallest GBK character
        {"\xC7", 0, ""},              // a lead byte cut off
    };
    for (const auto &r : rows)
        EXPECT_EQ(CCharacterDraw::CharacterAt(r.text, r.offset), r.expected) << r.offset;
}

TEST(CharacterDraw, ShortMissingAndMalformedTextsOfferNothingWhereThereIsNothing)
{
    // From 5400 the words stand at 176, 380, 580, ...
    const struct {
        const char *name;
        std::string jtz;
        int offered; // words offered, always the first ones
    } rows[] = {
        {"missing", "", 0},
        {"cut inside the first word", Fixture().substr(0, 177), 0},
        {"first word only", Fixture().substr(0, 178), 1},
        {"three words", Fixture().substr(0, 600), 3},
        {"whole", Fixture(), 20},
        {"no characters", std::string(kLength, 'x'), 0},
    };
    for (const auto &r : rows) {
        CCharacterDraw draw;
        draw.Draw(r.jtz, 5400);
        for (int k = 0; k < CCharacterDraw::kWordCount; ++k)
            EXPECT_EQ(draw.m_words[k].empty(), k >= r.offered) << r.name << " word " << k;
    }
    // Without markers a position is taken as it comes and has the value 0.
    CCharacterDraw bare;
    bare.Draw(Fixture(false, {}), 5400);
    EXPECT_EQ(bare.m_word_pos[0], 174);
    EXPECT_EQ(bare.m_words[0], Unit(174));
    EXPECT_EQ(bare.m_word_bihua[0], 0);
}

TEST(CharacterDraw, PickTakesTheTraditionalForm)
{
    const std::string jtz = Fixture();
    CCharacterDraw draw;
    draw.Draw(jtz, 5400); // word 0 at 176, word 1 at 380
    const struct {
        const char *name;
        std::string ftz;
        int k;
        std::string expected;
    } rows[] = {
        {"aligned", Fixture(true), 0, Unit(176, true)},
        {"aligned, second word", Fixture(true), 1, Unit(380, true)},
        {"ftz missing: the simplified form", "", 0, Unit(176)},
        {"ftz short", Fixture(true).substr(0, 300), 1, Unit(380)},
        {"ftz without a character there", std::string(kLength, 'x'), 0, Unit(176)},
        {"no such word", Fixture(true), 20, ""},
        {"negative word", Fixture(true), -1, ""},
    };
    for (const auto &r : rows)
        EXPECT_EQ(draw.Pick(r.ftz, r.k), r.expected) << r.name;

    CCharacterDraw empty;
    empty.Draw("", 5400);
    EXPECT_EQ(empty.Pick(Fixture(true), 0), "") << "nothing offered, nothing picked";
}

} // namespace
