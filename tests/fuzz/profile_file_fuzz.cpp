// The profile reader over arbitrary exp.kx contents: every field it reports as known must be in
// its range, and the sections can only come from the first 50,000 bytes.

#include "casting/ProfileFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const tanvel::ProfileFile p = tanvel::ParseProfile(bytes);
    if (p.m_chart.size() > tanvel::ProfileFile::kMaxBytes || p.m_reading.size() > tanvel::ProfileFile::kMaxBytes)
        std::abort();
    if (p.m_has_year && (p.m_start_year < 2011 || p.m_start_year > 2020 || p.m_end_year != p.m_start_year + 1))
        std::abort();
    if (p.m_has_months)
        for (const int month : p.m_months)
            if (month < 1 || month > 12)
                std::abort();
    for (std::size_t k = 0; k < p.m_values.size(); ++k)
        if (p.m_has_value[k] && (p.m_values[k] < 0 || p.m_values[k] > 25))
            std::abort();

    // The marker search on its own, with the input split into text and marker.
    const std::size_t cut = size / 2;
    const std::size_t at = tanvel::FindGbk(bytes.substr(0, cut), bytes.substr(cut, 16));
    if (at != std::string_view::npos && bytes.substr(at, std::min<std::size_t>(16, size - cut)) != bytes.substr(cut, 16))
        std::abort();
    return 0;
}
