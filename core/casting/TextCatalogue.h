#pragma once

// Lookups in the catalogue of numbered texts: the classical judgements and line texts, the modern
// descriptions, the trading advice and the rating strings. Everything is found by arithmetic on a
// hexagram's King Wen number n (1..64) and a changing line k (1..6).

#include <array>
#include <string>
#include <string_view>

namespace tanvel::TextCatalogue {

// Identifiers.
constexpr int TitleId(int n) { return 8 * n + 1993; }
constexpr int JudgmentId(int n) { return 8 * n + 1994; }
constexpr int YaoTextId(int n, int k) { return 8 * n + 1994 + k; }
constexpr int ModernTitleId(int n) { return 10 * n + 3990; }
constexpr int DescriptionId(int n) { return 10 * n + 3991; }
constexpr int AdviceId(int n, int k) { return 10 * n + 3991 + k; }
constexpr int RatingId(int n) { return 10 * n + 3998; }

static_assert(JudgmentId(1) == 2002 && YaoTextId(64, 6) == 2512 && DescriptionId(64) == 4631);

// The stored text exactly, leading and trailing spaces kept; empty for an unknown id.
std::string_view GetText(int id);

// Four spaces followed by the advice for hexagram n, changing line k.
std::string AdviceText(int n, int k);

// Ratings 涨势, 获利, 风险 of group k (1..6) of a rating string "dddddd----dddddd----…". A rating
// whose two characters are not both digits, or lie beyond the string, reads as 0.
std::array<int, 3> DecodeRatings(std::string_view ratingString, int k);
// The ratings of hexagram n, changing line k.
std::array<int, 3> Ratings(int n, int k);

} // namespace tanvel::TextCatalogue
