/*
 * Offers characters from GBK text by byte offset. FindMarkers records the section starts. Draw
 * then steps 200 bytes at a time from the start value, hopping past marker bytes, and stores each
 * offset, its character and its section count. Pick reads the traditional text at those stored
 * offsets, so Draw must run first.
 */
#include "casting/CharacterDraw.h"

namespace tanvel {

namespace {

// These are the GBK double-byte ranges. A marker's ASCII bytes fail the lead test, so a marker is
// never offered.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

} // namespace

std::array<int, CCharacterDraw::kMarkerCount> CCharacterDraw::FindMarkers(std::string_view jtz)
{
    std::array<int, kMarkerCount> marks{};
    std::size_t from = 0;
    for (int k = 0; k < kMarkerCount; ++k) {
        const char marker[2] = {static_cast<char>('A' + k), '0'};
        const std::size_t at = jtz.find(std::string_view(marker, 2), from);
        if (at == std::string_view::npos) {
            marks[k] = kNoMarker;
            continue;
        }
        marks[k] = static_cast<int>(at);
        from = at;
    }
    return marks;
}

int CCharacterDraw::StartValue(int r)
{
    // Clearing bit 0 and taking the value mod the even 5456 keeps the start even: r 32767 gives
    // 32766 mod 5456 = 30.
    return (r & ~1) % kStartModulus;
}

std::string CCharacterDraw::CharacterAt(std::string_view text, int offset)
{
    if (offset < 0 || static_cast<std::size_t>(offset) + 2 > text.size())
        return {};
    const auto lead = static_cast<unsigned char>(text[offset]);
    const auto trail = static_cast<unsigned char>(text[offset + 1]);
    if (!IsLeadByte(lead) || !IsTrailByte(trail))
        return {};
    return std::string(text.substr(offset, 2));
}

int CCharacterDraw::StrokeValueAt(int offset) const
{
    int value = 0;
    for (const int mark : m_mark_pos)
        if (mark != kNoMarker && mark < offset)
            ++value;
    return value;
}

void CCharacterDraw::Draw(std::string_view jtz, int r)
{
    m_mark_pos = FindMarkers(jtz);
    m_start = StartValue(r);
    int position = m_start;
    for (int k = 0; k < kWordCount; ++k) {
        // From start 30, with no marker hit, the words sit at 230, 430 and so on up to 4030.
        position = (position + kStep) % kWrap;
        // In order, so that a run of adjacent markers (empty sections) is skipped whole.
        for (const int mark : m_mark_pos)
            if (position == mark)
                position += 2;
        m_word_pos[k] = position;
        m_words[k] = CharacterAt(jtz, position);
        m_word_bihua[k] = StrokeValueAt(position);
    }
}

std::string CCharacterDraw::Pick(std::string_view ftz, int k) const
{
    if (k < 0 || k >= kWordCount || m_words[k].empty())
        return {};
    std::string traditional = CharacterAt(ftz, m_word_pos[k]);
    return traditional.empty() ? m_words[k] : traditional;
}

} // namespace tanvel
