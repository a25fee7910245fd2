/*
 * Looks up catalogue texts by number and decodes rating strings. The header's identifier
 * arithmetic picks an entry, GetText finds it, and AdviceText and Ratings combine the two.
 */
#include "casting/TextCatalogue.h"

#include "casting/CatalogueData.h"

#include <algorithm>

namespace tanvel::TextCatalogue {

std::string_view GetText(int id)
{
    const CatalogueEntry *begin = kCatalogueEntries;
    const CatalogueEntry *end = kCatalogueEntries + kCatalogueSize;
    // A binary search, so kCatalogueEntries must be sorted by ascending id. An absent id, even one
    // between two present ids, returns an empty view.
    const auto *it = std::lower_bound(begin, end, id, [](const CatalogueEntry &e, int key) { return e.id < key; });
    if (it == end || it->id != id)
        return {};
    return {it->text, it->size};
}

std::string AdviceText(int n, int k)
{
    return "    " + std::string(GetText(AdviceId(n, k)));
}

std::array<int, 3> DecodeRatings(std::string_view ratingString, int k)
{
    std::array<int, 3> ratings{0, 0, 0};
    if (k < 1 || k > 6)
        return ratings;
    // Each group is ten characters, six rating digits and four others. So k = 2 starts at 10 and
    // reads the pairs at 10, 12 and 14.
    const std::size_t p = 10 * static_cast<std::size_t>(k - 1);
    auto digit = [&](std::size_t at) -> int {
        if (at >= ratingString.size())
            return -1;
        const char c = ratingString[at];
        return c >= '0' && c <= '9' ? c - '0' : -1;
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const int tens = digit(p + 2 * i);
        const int ones = digit(p + 2 * i + 1);
        // A pair such as "7-", or one cut off by the string's end, leaves that rating at 0.
        if (tens >= 0 && ones >= 0)
            ratings[i] = 10 * tens + ones;
    }
    return ratings;
}

std::array<int, 3> Ratings(int n, int k)
{
    return DecodeRatings(GetText(RatingId(n)), k);
}

} // namespace tanvel::TextCatalogue
