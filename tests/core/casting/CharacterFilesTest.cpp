// The character files beside the program (res/beside/jtz.txt, ftz.txt, written by
// tools/chars/make_char_files.py) against the layout the character draw relies on.

#include "casting/CharacterDraw.h"
#include "base/GbkText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

using tanvel::CCharacterDraw;

namespace {

// The folder comes from the TANVEL_BESIDE_DIR macro, so the build must define it for this file to
// compile; both character files are read from there.
std::filesystem::path BesideFolder()
{
    return TANVEL_BESIDE_DIR;
}

// The file is read whole and in binary mode, so every byte reaches the checks unchanged. A file
// that cannot be opened gives an empty string, which SetUp then reports with its path.
std::string ReadFile(const char *name)
{
    std::ifstream in(BesideFolder() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A marker is a capital letter followed by the digit '0'. No two-byte GBK character has an ASCII
// first byte, so a unit that passes this test is never a character.
bool IsMarker(const std::string &unit)
{
    return unit.size() == 2 && unit[0] >= 'A' && unit[0] <= 'Z' && unit[1] == '0';
}

class CharacterFiles : public ::testing::Test {
protected:
    // ASSERT in SetUp ends the test before its body runs, so a missing file fails once with its
    // path instead of failing every check that follows.
    void SetUp() override
    {
        ASSERT_FALSE(m_jtz.empty()) << BesideFolder() / "jtz.txt";
        ASSERT_FALSE(m_ftz.empty()) << BesideFolder() / "ftz.txt";
    }

    // Both members are initialised when the fixture is constructed, which is before SetUp runs, so
    // SetUp sees the loaded text.
    const std::string m_jtz = ReadFile("jtz.txt");
    const std::string m_ftz = ReadFile("ftz.txt");
};

TEST_F(CharacterFiles, MarkersOnceEachInOrderAndTheFilesAligned)
{
    // Equal sizes let one offset index both files. An even size means the walk below never leaves
    // a single byte at the end.
    ASSERT_EQ(m_jtz.size(), m_ftz.size());
    ASSERT_EQ(m_jtz.size() % 2, 0u);
    ASSERT_LE(m_jtz.size(), 50000u); // only so much is read

    // Collecting the letters in order and comparing them with the whole alphabet catches a missing
    // marker, a doubled one and two markers swapped.
    std::string markers; // letters of the markers met, unit by unit
    for (std::size_t at = 0; at < m_jtz.size(); at += 2) {
        const std::string simple = m_jtz.substr(at, 2);
        const std::string traditional = m_ftz.substr(at, 2);
        if (IsMarker(simple)) {
            markers += simple[0];
            // A marker must stand at the same offset in ftz, or the traditional form picked for a
            // word would come from the wrong place.
            EXPECT_EQ(traditional, simple) << "marker at " << at;
            continue;
        }
        const int offset = static_cast<int>(at);
        // CharacterAt must give back exactly the two bytes at each even offset, so every
        // non-marker unit is a whole character that starts on a unit boundary.
        EXPECT_EQ(CCharacterDraw::CharacterAt(m_jtz, offset), simple) << "jtz at " << at;
        EXPECT_EQ(CCharacterDraw::CharacterAt(m_ftz, offset), traditional) << "ftz at " << at;
    }
    EXPECT_EQ(markers, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");

    // The draw finds the markers by a byte search: it must find exactly these units.
    const auto marks = CCharacterDraw::FindMarkers(m_jtz);
    // A byte search could match a 'letter, 0' pair that starts at an odd offset, so each hit must
    // be even, be a marker unit, and carry the letter of its index.
    for (int k = 0; k < CCharacterDraw::kMarkerCount; ++k) {
        ASSERT_NE(marks[k], CCharacterDraw::kNoMarker) << k;
        EXPECT_EQ(marks[k] % 2, 0) << k;
        EXPECT_TRUE(IsMarker(m_jtz.substr(marks[k], 2))) << k;
        EXPECT_EQ(m_jtz[marks[k]], 'A' + k);
    }
}

TEST_F(CharacterFiles, TheLevelOneCharactersOfGb2312OnceEach)
{
    // insert returns false in .second for a unit that is already in the set, which flags a
    // character that appears twice.
    std::set<std::string> seen;
    for (std::size_t at = 0; at < m_jtz.size(); at += 2) {
        const std::string unit = m_jtz.substr(at, 2);
        if (IsMarker(unit))
            continue;
        // The range check, the duplicate check and the count of 3755 together require the file to
        // hold every unit of that range once, with nothing else besides markers.
        const auto row = static_cast<unsigned char>(unit[0]);
        const auto cell = static_cast<unsigned char>(unit[1]);
        // Rows 16..55 (0xB0..0xD7), cells 1..94; row 55 ends at cell 89.
        EXPECT_TRUE(row >= 0xB0 && row <= 0xD7 && cell >= 0xA1 && cell <= 0xFE && !(row == 0xD7 && cell > 0xF9))
            << "not level 1 at " << at;
        EXPECT_TRUE(seen.insert(unit).second) << "twice: " << tanvel::GbkToUtf8(unit);
    }
    EXPECT_EQ(seen.size(), 3755u);
}

TEST_F(CharacterFiles, EveryReachableOffsetHoldsACharacterBeforeZ0)
{
    // Only m_mark_pos is set, without a Draw, so that StrokeValueAt can be asked about any offset
    // directly.
    CCharacterDraw draw;
    draw.m_mark_pos = CCharacterDraw::FindMarkers(m_jtz);
    // Z0 is the last marker, and no position a draw can reach may touch it or go past it.
    const int z0 = draw.m_mark_pos[CCharacterDraw::kMarkerCount - 1];
    // Every even offset below the wrap is some word of some draw; each moves past the markers.
    for (int p = 0; p < CCharacterDraw::kWrap; p += 2) {
        // This mirrors the draw's skip. The markers are in ascending order, so a run of adjacent
        // markers is passed in one sweep: a position on C0 moves to D0, which matches next and
        // moves on again.
        int position = p;
        for (const int mark : draw.m_mark_pos)
            if (position == mark)
                position += 2;
        // ASSERT stops at the first offset that reaches Z0, instead of reporting every offset
        // after it.
        ASSERT_LE(position + 2, z0) << p;
        EXPECT_FALSE(CCharacterDraw::CharacterAt(m_jtz, position).empty()) << position;
        EXPECT_FALSE(CCharacterDraw::CharacterAt(m_ftz, position).empty()) << position;
        // The draw tests give the value 0 before A0, so a value of at least 1 shows that the
        // position lies inside a section.
        EXPECT_GE(draw.StrokeValueAt(position), 1) << position;
    }
    // And whole draws over the files offer twenty characters, whatever the random value.
    for (const int r : {0, 1, 5400, 5453, 5454, 5455, 10000, 32767}) {
        // The random values cover 0, both sides of the largest start value and numbers far beyond
        // the wrap.
        draw.Draw(m_jtz, r);
        for (int k = 0; k < CCharacterDraw::kWordCount; ++k) {
            EXPECT_FALSE(draw.m_words[k].empty()) << r << " word " << k;
            // Pick must find a traditional character for each word, so ftz has a character
            // wherever jtz offers one.
            EXPECT_FALSE(draw.Pick(m_ftz, k).empty()) << r << " word " << k;
        }
    }
}

TEST_F(CharacterFiles, SectionedByTheStrokesOfTheTraditionalForm)
{
    // strokes is the stroke count of the traditional form: 马 is expected in section 10, not 3.
    const struct {
        const char *simple;
        const char *traditional;
        int strokes;
    } rows[] = {
        {"一", "一", 1},
        {"天", "天", 4},
        {"地", "地", 6},
        {"马", "馬", 10}, // 3 strokes simplified
        {"国", "國", 11},
        {"发", "發", 12},
        {"龙", "龍", 16}, // 5 strokes simplified
        {"书", "書", 10},
        {"门", "門", 8},
    };
    const auto marks = CCharacterDraw::FindMarkers(m_jtz);
    CCharacterDraw draw;
    draw.m_mark_pos = marks;
    for (const auto &r : rows) {
        // The rows are written in UTF-8 and the files are GBK, so each row is converted before the
        // search. The search steps by two bytes, so it never matches across two characters.
        const std::string simple = tanvel::Utf8ToGbk(r.simple);
        int found = -1;
        for (std::size_t at = 0; at < m_jtz.size(); at += 2)
            if (m_jtz.compare(at, 2, simple) == 0)
                found = static_cast<int>(at);
        ASSERT_NE(found, -1) << r.simple;
        // The same offset in ftz must hold the traditional form, as the alignment test requires.
        EXPECT_EQ(tanvel::GbkToUtf8(m_ftz.substr(found, 2)), r.traditional) << r.simple;
        EXPECT_EQ(draw.StrokeValueAt(found), r.strokes) << r.simple;
    }
}

} // namespace
