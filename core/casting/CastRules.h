#pragma once

// The arithmetic of a cast: how the two numbers of a method and the combination number become the
// upper trigram, the lower trigram and the changing line, and the numbers each method draws.

#include "calendar/COleDateTime.h"
#include "casting/CastRandom.h"

#include <array>
#include <string>
#include <string_view>

namespace tanvel {

struct CastResult {
    int upper = 0; // 1..8, trigram numbering of CGuaEngine
    int lower = 0; // 1..8
    int line = 0;  // 1..6
    friend bool operator==(const CastResult &, const CastResult &) = default;
};

// way 0: the upper number is p, the lower q; ways 1 and 2 (stock code, market): the upper number is
// the combination number c and the lower p + q. Trigram = number mod 8 (0 is 8, 坤), line = (upper +
// lower number) mod 6 (0 is 6). p, q and c are non-negative.
CastResult CombineCast(int way, int p, int q, int c);

// The stock code's combination number: each character's code minus that of '0', summed.
int StockCodeSum(std::string_view code);
// The market way's combination number: year + month + day of the target date.
int MarketNumber(const COleDateTime &targetDate);
// The combination text of the record: "无", "股票代码：" + the code, or "股市行情".
std::string CombinationText(int way, std::string_view code);

// The time method's clock text: "%d:%d:%d", no leading zeros (9:5:7).
std::string ClockText(int hour, int minute, int second);

// The number method's six digits, most significant first: the first non-zero draw r0, then further
// draws added until the sum reaches (r0 mod 10) * 100000.
// With 15-bit draws the sum stays below 932,767, so six digits always hold it.
std::array<int, 6> DrawDigits(CCastRandom &random);

} // namespace tanvel
