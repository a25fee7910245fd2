#pragma once

// The header row of a daily-price table: which column holds what. Brokers, data sites and data
// interfaces name their columns in Chinese or English, with units in brackets ("收盘价(元)",
// "涨跌幅(%)", "Change %"); a column is recognised by its name alone.

#include <string>
#include <string_view>
#include <vector>

namespace tanvel {

struct PriceColumns {
    int date = -1;
    int close = -1;    // the close the changes are computed from ("Adj Close" before "Close")
    int change = -1;   // the day's change in percent (涨跌幅, pctChg)
    int preclose = -1; // the previous day's close as the exchange gives it (前收盘, preclose)
    int volume = -1;
    int status = -1;   // trading status (tradestatus: 1 trading, 0 halted)
    int code = -1;
    int name = -1;
    int adjust = -1;   // baostock's adjustflag (3: unadjusted)
    bool close_adjusted = false;  // the close column is an adjusted close (Adj Close)
    bool code_says_stock = false; // the code column is named a stock code (股票代码)
    bool code_says_index = false; // … or an index code (指数代码)

    bool Complete() const { return date >= 0 && close >= 0; }
};

// The columns a header row names; Complete() when it has a date and a close column.
PriceColumns FindPriceColumns(const std::vector<std::string> &cells);

// A cell without the blanks (also the ideographic space) and quotes around it.
std::string_view TrimCell(std::string_view cell);

} // namespace tanvel
