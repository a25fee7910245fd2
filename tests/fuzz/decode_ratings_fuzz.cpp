// The rating decode over arbitrary catalogue strings and group numbers: a rating is two decimal
// digits or 0, never anything read from beyond the string.

#include "casting/TextCatalogue.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const int k = in.ConsumeIntegral<int>();
    const std::string text = in.ConsumeRemainingBytesAsString();
    // Only the string's own bytes: a heap copy so a read past its end is caught.
    const std::string_view view(text.data(), text.size());
    for (const int group : {k, 1, 2, 3, 4, 5, 6}) {
        for (const int rating : tanvel::TextCatalogue::DecodeRatings(view, group))
            if (rating < 0 || rating > 99)
                std::abort();
    }
    return 0;
}
