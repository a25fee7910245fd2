// Arbitrary bytes as a price file. Whatever comes in: either an error and no days, or days in
// strictly rising order of real dates whose changes follow from their closes.

#include "PriceFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const tanvel::PriceFileResult r = tanvel::ReadPriceText(bytes);
    if (r.error != tanvel::PriceFileError::None) {
        if (!r.days.empty() || tanvel::PriceFileErrorText(r.error).empty())
            std::abort();
        return 0;
    }
    if (r.days.empty() || r.days.front().has_change)
        std::abort();
    for (std::size_t i = 0; i < r.days.size(); ++i) {
        const tanvel::PriceDay &d = r.days[i];
        if (!(d.close > 0) || !std::isfinite(d.close) || d.ymd < 19000101 || d.ymd > 29991231)
            std::abort();
        if (i > 0) {
            const tanvel::PriceDay &prev = r.days[i - 1];
            if (d.ymd <= prev.ymd || !d.has_change || !std::isfinite(d.change))
                std::abort();
            if (std::fabs(d.change - (d.close / prev.close - 1) * 100) > 1e-6 * (1 + std::fabs(d.change)))
                std::abort();
        }
    }
    return 0;
}
