#pragma once

// What a price file is about, from the way the markets' codes are written: bare six digits
// (600519), with the exchange before (SH600519, sh.600000, SH#600519) or after (600519.SH,
// 000001.SS, 399001.SZ, 600519.XSHG), in a code column, a title line ("600519 贵州茅台 日线 前复权",
// "平安银行(000001)") or a file name. Shanghai's index codes 000xxx are also Shenzhen's stock codes:
// 000001 is 上证指数 in Shanghai and 平安银行 in Shenzhen, so a bare 000xxx needs the exchange or
// the name to be certain.

#include "prices/PriceFile.h"

#include <string>
#include <string_view>

namespace tanvel {

// What a code says, with the name where known (an index's name settles a bare 000xxx); saysStock
// or saysIndex when the file's column is named so (股票代码, 指数代码). False when the text holds
// no code.
bool InstrumentFromCode(std::string_view text, std::string_view name, bool saysStock, bool saysIndex,
                        PriceInstrument &instrument);

// The first code in a line of text, with the name beside it where the line gives one. In a title
// line above the header (anywhere false) only a code that starts the line, stands in brackets or
// names its exchange counts, so that other figures there are not taken for one; in a file name
// (anywhere true) any six digits standing alone do, but only certain with the exchange beside them.
// False when there is none.
bool InstrumentFromLine(std::string_view line, bool anywhere, PriceInstrument &instrument);

// The daily limit on a given day: none before the limits began (1996-12-16); ChiNext (300, 301)
// had ±10 % until 2020-08-24.
double DailyLimitPercent(const std::string &target, int ymd);

} // namespace tanvel
