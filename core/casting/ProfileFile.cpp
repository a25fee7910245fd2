#include "casting/ProfileFile.h"

#include "base/GbkText.h"

namespace tanvel {

namespace {

struct Markers {
    std::string chartStart = Utf8ToGbk("【八字排盘】");
    std::string chartEnd = Utf8ToGbk("【八字排盘完】");
    std::string readingStart = Utf8ToGbk("【八字简批】");
    std::string readingEnd = Utf8ToGbk("【八字简批完】");
    std::string trendStart = Utf8ToGbk("【财运走势】");
};

const Markers &GbkMarkers()
{
    static const Markers m;
    return m;
}

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Everything strictly between the first start marker and the first end marker; empty when either
// is missing or the end comes before the start's text begins.
std::string Between(std::string_view text, std::string_view start, std::string_view end)
{
    const std::size_t a = FindGbk(text, start);
    const std::size_t b = FindGbk(text, end);
    if (a == std::string_view::npos || b == std::string_view::npos || b < a + start.size())
        return {};
    return std::string(text.substr(a + start.size(), b - a - start.size()));
}

// "1" … "9" = 1 … 9, "A" … "C" = 10 … 12; 0 for anything else.
int MonthOf(char byte)
{
    if (byte >= '1' && byte <= '9')
        return byte - '0';
    if (byte >= 'A' && byte <= 'C')
        return byte - 'A' + 10;
    return 0;
}

} // namespace

std::size_t FindGbk(std::string_view text, std::string_view marker)
{
    if (marker.empty())
        return 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.substr(i, marker.size()) == marker)
            return i;
        // A two-byte character is skipped whole; a byte that starts none stands alone.
        const bool pair = i + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[i])) &&
                          IsTrailByte(static_cast<unsigned char>(text[i + 1]));
        i += pair ? 2 : 1;
    }
    return std::string_view::npos;
}

ProfileFile ParseProfile(std::string_view gbk)
{
    const std::string_view text = gbk.substr(0, ProfileFile::kMaxBytes);
    const Markers &m = GbkMarkers();
    ProfileFile p;
    p.m_chart = Between(text, m.chartStart, m.chartEnd);
    p.m_reading = Between(text, m.readingStart, m.readingEnd);

    const std::size_t h = FindGbk(text, m.trendStart);
    if (h == std::string_view::npos)
        return p;
    // Up to 14 bytes; a trend cut short by the end of the text leaves its last fields unknown.
    const std::string_view trend = text.substr(h + m.trendStart.size(), ProfileFile::kTrendBytes);

    if (trend.size() > 0 && trend[0] >= 'B' && trend[0] <= 'K') {
        p.m_has_year = true;
        p.m_start_year = trend[0] + 1945; // "B" = 66 -> 2011
        p.m_end_year = p.m_start_year + 1;
    }
    if (trend.size() > 1 && MonthOf(trend[1]) != 0) {
        p.m_has_months = true;
        p.m_months[0] = MonthOf(trend[1]);
        for (std::size_t k = 1; k < p.m_months.size(); ++k)
            p.m_months[k] = p.m_months[k - 1] % 12 + 1;
    }
    for (std::size_t k = 0; k < p.m_values.size() && 2 + k < trend.size(); ++k) {
        const char c = trend[2 + k];
        if (c >= '0' && c <= '9')
            p.m_values[k] = c - '0';
        else if (c >= 'A' && c <= 'Z')
            p.m_values[k] = c - 'A';
        else
            continue;
        p.m_has_value[k] = true;
    }
    return p;
}

} // namespace tanvel
