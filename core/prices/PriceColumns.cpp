/*
 * Finds the roles of a price file's columns from its header row. Each cell is reduced by HeaderKey
 * to a lower-case key and matched against Chinese and English names for date, close, change,
 * previous close, volume, status, code, name and adjustment. Each role takes the first matching
 * cell. The close is settled last: an adjusted close, else a plain close, else a column called
 * Price.
 */
#include "prices/PriceColumns.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace tanvel {

namespace {

// A header cell in a comparable form: ASCII lower case, without blanks, underscores, dashes, dots,
// percent signs and a unit in brackets ("收盘价(元)", "Close (CNY)", "pct_chg", "Vol."). percent
// says whether a percent sign was anywhere in it ("Change %", "涨跌(%)").
std::string HeaderKey(std::string_view cell, bool &percent)
{
    // Percent is checked before brackets are cut, so a sign inside one, as in 涨跌(%), still counts.
    std::string s(TrimCell(cell));
    percent = s.find('%') != std::string::npos || s.find("％") != std::string::npos;
    for (const char *open : {"(", "（", "["}) {
        const std::size_t p = s.find(open);
        // A bracket at position 0 is kept, so such a cell does not become empty.
        if (p != std::string::npos && p > 0)
            s.erase(p);
    }
    std::string key;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // The full-width percent sign is three bytes in UTF-8: two skipped here, one by the loop.
        if (s.compare(i, 3, "％") == 0) {
            i += 2;
            continue;
        }
        if (c == ' ' || c == '_' || c == '-' || c == '.' || c == '%')
            continue;
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

bool OneOf(const std::string &key, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *n) { return key == n; });
}

} // namespace

std::string_view TrimCell(std::string_view s)
{
    for (;;) {
        // Strips ASCII blanks, carriage returns, quotes and the three-byte ideographic space until
        // none is left; the result views the caller's text.
        if (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '"'))
            s.remove_prefix(1);
        else if (s.substr(0, 3) == "\u3000")
            s.remove_prefix(3);
        else
            break;
    }
    for (;;) {
        if (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '"'))
            s.remove_suffix(1);
        else if (s.size() >= 3 && s.substr(s.size() - 3) == "\u3000")
            s.remove_suffix(3);
        else
            break;
    }
    return s;
}

PriceColumns FindPriceColumns(const std::vector<std::string> &cells)
{
    PriceColumns c;
    int plainClose = -1, priceClose = -1;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const int i = static_cast<int>(k);
        bool percent = false;
        const std::string key = HeaderKey(cells[k], percent);
        // Fills a column only while it is still negative, so the first matching header wins.
        auto take = [i](int &column) {
            if (column < 0)
                column = i;
        };
        if (OneOf(key, {"日期", "交易日期", "交易日", "时间", "日期时间", "date", "tradedate", "tradingdate", "datetime",
                        "day", "time"}))
            take(c.date);
        else if (OneOf(key, {"adjclose", "adjustedclose"})) {
            // Plain closes wait in plainClose, so an adjusted close takes close whatever the
            // column order: Close, Adj Close gives column 1, marked adjusted.
            c.close_adjusted = c.close_adjusted || c.close < 0;
            take(c.close);
        }
        else if (OneOf(key, {"收盘", "收盘价", "收市价", "收市", "收盘点位", "今收", "close", "closeprice", "closingprice",
                             "last"}))
            take(plainClose);
        else if (key == "price") // a data site's CSV where the close is called Price
            take(priceClose);
        else if (OneOf(key, {"涨跌幅", "涨幅", "涨跌幅度", "涨跌率", "pctchg", "pctchange", "changepercent",
                             "percentchange", "changepct", "changeratio"}) ||
                 (percent && OneOf(key, {"涨跌", "change", "chg"})))
            take(c.change);
        else if (OneOf(key, {"前收盘", "前收盘价", "前收", "昨收", "昨收盘", "昨收价", "昨日收盘", "preclose", "prevclose",
                             "previousclose"}))
            take(c.preclose);
        else if (OneOf(key, {"成交量", "总手", "总量", "成交股数", "volume", "vol"}))
            take(c.volume);
        else if (OneOf(key, {"交易状态", "tradestatus", "tradingstatus"}))
            take(c.status);
        else if (OneOf(key, {"股票代码", "证券代码", "代码", "指数代码", "基金代码", "code", "tscode", "symbol",
                             "stockcode", "seccode", "secucode"})) {
            // Only the first code column sets these flags; a plain 代码 or code says neither.
            if (c.code < 0) {
                c.code_says_stock = key == "股票代码" || key == "stockcode";
                c.code_says_index = key == "指数代码";
            }
            take(c.code);
        } else if (OneOf(key, {"名称", "股票名称", "股票简称", "证券简称", "证券名称", "简称", "指数名称", "name"}))
            take(c.name);
        else if (OneOf(key, {"adjustflag", "复权类型", "复权方式"}))
            take(c.adjust);
    }
    // Date, Price gives close 1; Date, Close, Price also gives 1, and Price is ignored.
    if (c.close < 0)
        c.close = plainClose >= 0 ? plainClose : priceClose;
    return c;
}

} // namespace tanvel
