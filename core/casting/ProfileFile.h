#pragma once

// The profile file "exp.kx" that the consultant prepares for the user: GBK text with three marked
// sections somewhere in it. The birth chart and the short reading run from their start marker to
// their end marker; the wealth trend is the 14 bytes after its marker (first year, first month,
// twelve values). Only the first 50,000 bytes count. Whatever is missing, cut short or out of range
// stays unknown, so the page shows nothing there instead of garbage.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tanvel {

struct ProfileFile {
    static constexpr std::size_t kMaxBytes = 50000;
    static constexpr std::size_t kMarkerBytes = 12; // every start marker is six GBK characters
    static constexpr std::size_t kTrendBytes = 14;
    static constexpr int kPoints = 12;

    std::string m_chart;   // GBK bytes between 【八字排盘】 and 【八字排盘完】; empty when not found
    std::string m_reading; // GBK bytes between 【八字简批】 and 【八字简批完】; empty when not found

    bool m_has_year = false; // the year byte was "B" … "K"
    int m_start_year = 0;    // 2011 … 2020
    int m_end_year = 0;      // m_start_year + 1

    bool m_has_months = false; // the month byte was "1" … "9" or "A" … "C"
    std::array<int, kPoints> m_months{}; // 1 … 12, running on across the year end

    // A value is known when the file holds its byte and the byte is a digit or a capital letter.
    std::array<bool, kPoints> m_has_value{};
    std::array<int, kPoints> m_values{}; // "0" … "9" = 0 … 9, "A" … "Z" = 0 … 25
};

// Reads the sections out of the file's bytes (the first 50,000 of them).
ProfileFile ParseProfile(std::string_view gbk);

// The first place where marker starts on a character boundary of the GBK text, or npos. A byte
// search alone could find a marker made of the halves of neighbouring characters.
std::size_t FindGbk(std::string_view text, std::string_view marker);

} // namespace tanvel
