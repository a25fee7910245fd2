#pragma once

// The character method's draw over the two character files: jtz.txt holds the simplified forms,
// ftz.txt the traditional forms at the same offsets, both in two-byte GBK units, sectioned by the
// markers A0, B0, ... Z0 so that a character's section number is its stroke value. Twenty
// characters 100 units apart are offered from a random start; a pick takes the traditional form.
//
// The files come from beside the program and may be missing, cut short or malformed: nothing
// here reads outside the text it is given, and where the text holds no GBK character at an
// offset, no character is offered (an empty word).

#include <array>
#include <string>
#include <string_view>

namespace tanvel {

class CCharacterDraw {
public:
    static constexpr int kWordCount = 20;
    static constexpr int kMarkerCount = 26;   // A0 .. Z0
    static constexpr int kStartModulus = 5456; // the start value; not the same modulus as the steps
    static constexpr int kWrap = 5426;         // the positions wrap within the first 5,426 bytes
    static constexpr int kStep = 200;          // 100 characters apart
    static constexpr int kNoMarker = -1;       // a marker the text lacks

    // Offsets of the markers: entry 0 the first "A0", entry k the first k-th marker at or after
    // the last marker found. A marker the text lacks is kNoMarker and is never skipped or counted.
    static std::array<int, kMarkerCount> FindMarkers(std::string_view jtz);

    // The start value of a draw r (0..32767): r with its lowest bit cleared, mod 5456 (even, 0..5454).
    static int StartValue(int r);

    // The two bytes at offset when they form a GBK double-byte character; empty otherwise (beyond
    // the text, a marker, stray ASCII).
    static std::string CharacterAt(std::string_view text, int offset);

    // The section number of an offset: the markers found below it (0 before "A0").
    int StrokeValueAt(int offset) const;

    // A whole draw over the simplified text with the random value r: markers, start value, the
    // twenty positions, the offered characters and their stroke values.
    void Draw(std::string_view jtz, int r);

    // The pick of word k (0-based): the traditional form at its offset. Where the traditional text
    // holds no character there (ftz.txt missing or short), the simplified form stands for itself,
    // as it does where both forms are the same. Empty when word k is not offered.
    std::string Pick(std::string_view ftz, int k) const;

    std::array<int, kMarkerCount> m_mark_pos{};     // byte offsets of the markers in jtz.txt
    int m_start = 0;                                // the start value of the last draw
    std::array<int, kWordCount> m_word_pos{};       // byte offset of each offered character
    std::array<std::string, kWordCount> m_words{};  // the offered simplified forms (GBK), "" for none
    std::array<int, kWordCount> m_word_bihua{};     // stroke value of each offered character
};

} // namespace tanvel
