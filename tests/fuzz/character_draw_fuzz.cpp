// A whole character draw and every pick over arbitrary jtz.txt and ftz.txt contents. The files come
// from beside the program, so every offered character must lie inside the simplified text.

#include "casting/CharacterDraw.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const int r = in.ConsumeIntegralInRange<int>(0, 32767); // the range of the program's random values
    const std::string jtz = in.ConsumeRandomLengthString(16384);
    const std::string ftz = in.ConsumeRemainingBytesAsString();

    tanvel::CCharacterDraw draw;
    draw.Draw(jtz, r);
    if (draw.m_start < 0 || draw.m_start >= tanvel::CCharacterDraw::kStartModulus || draw.m_start % 2 != 0)
        std::abort();
    for (int k = 0; k < tanvel::CCharacterDraw::kWordCount; ++k) {
        const std::string &word = draw.m_words[static_cast<std::size_t>(k)];
        const int at = draw.m_word_pos[static_cast<std::size_t>(k)];
        if (!word.empty() && (word.size() != 2 || jtz.compare(static_cast<std::size_t>(at), 2, word) != 0))
            std::abort();
        const int bihua = draw.m_word_bihua[static_cast<std::size_t>(k)];
        if (bihua < 0 || bihua > tanvel::CCharacterDraw::kMarkerCount)
            std::abort();
        const std::string pick = draw.Pick(ftz, k);
        if (pick.empty() != word.empty() || (!pick.empty() && pick.size() != 2))
            std::abort();
    }
    if (!draw.Pick(ftz, -1).empty() || !draw.Pick(ftz, tanvel::CCharacterDraw::kWordCount).empty())
        std::abort();
    return 0;
}
