/*
 * Stateless casting arithmetic; only DrawDigits touches the generator, advancing it once per draw.
 */
#include "casting/CastRules.h"

#include <cstdio>

namespace tanvel {

CastResult CombineCast(int way, int p, int q, int c)
{
    const int upperNumber = way == 0 ? p : c;
    const int lowerNumber = way == 0 ? q : p + q;
    CastResult r;
    r.upper = upperNumber % 8;
    r.lower = lowerNumber % 8;
    r.line = (upperNumber + lowerNumber) % 6;
    if (r.upper == 0)
        r.upper = 8;
    if (r.lower == 0)
        r.lower = 8;
    if (r.line == 0)
        r.line = 6;
    return r;
}

int StockCodeSum(std::string_view code)
{
    int sum = 0;
    for (const char ch : code)
        sum += ch - '0';
    return sum;
}

int MarketNumber(const COleDateTime &targetDate)
{
    return targetDate.GetYear() + targetDate.GetMonth() + targetDate.GetDay();
}

std::string CombinationText(int way, std::string_view code)
{
    switch (way) {
    case 1:
        return "股票代码：" + std::string(code);
    case 2:
        return "股市行情";
    default:
        return "无";
    }
}

std::string ClockText(int hour, int minute, int second)
{
    char text[40];
    std::snprintf(text, sizeof text, "%d:%d:%d", hour, minute, second);
    return text;
}

std::array<int, 6> DrawDigits(CCastRandom &random)
{
    int r0 = 0;
    while (r0 == 0)
        r0 = random.Next();
    int n = r0;
    // When r0 ends in 0 the limit is 0, so r0 alone is the number and its first digit is 0.
    const int limit = (r0 % 10) * 100000;
    while (n < limit)
        n += random.Next();
    // [1, 932766]
    return {n / 100000, n % 100000 / 10000, n % 10000 / 1000, n % 1000 / 100, n % 100 / 10, n % 10};
}

} // namespace tanvel
