#include "prices/PriceCode.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace tanvel {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The exchange a market's letters name: 'H' Shanghai, 'Z' Shenzhen, 'B' Beijing, 0 none.
char Exchange(std::string_view letters)
{
    for (std::string_view n : {"sh", "ss", "xshg"})
        if (EqualNoCase(letters, n))
            return 'H';
    for (std::string_view n : {"sz", "xshe"})
        if (EqualNoCase(letters, n))
            return 'Z';
    return EqualNoCase(letters, "bj") ? 'B' : 0;
}

// Index names: the exchanges' and index compilers' series (上证指数, 深证成指, 沪深300, 中证500, 创业板指).
bool LooksLikeIndexName(std::string_view name)
{
    if (name.find("指") != std::string_view::npos)
        return true;
    for (std::string_view p : {"上证", "深证", "中证", "沪深", "国证", "北证", "创业板", "科创", "中小板"})
        if (StartsWith(name, p))
            return true;
    return false;
}

struct Token {
    std::string digits;
    char exchange = 0;
    std::size_t begin = 0, end = 0; // of the whole token in the text
};

// A six-digit run at pos with the exchange letters around it, if any: sh600519, SH#600519,
// sh.600000, 600519.SH, 000001.SS, 600519.XSHG.
Token TokenAt(std::string_view s, std::size_t pos)
{
    Token t;
    t.digits = std::string(s.substr(pos, 6));
    t.begin = pos;
    t.end = pos + 6;
    std::size_t p = pos;
    if (p > 0 && (s[p - 1] == '#' || s[p - 1] == '.' || s[p - 1] == '_' || s[p - 1] == '-'))
        --p;
    if (p >= 2 && (p == 2 || !IsLetter(s[p - 3])) && Exchange(s.substr(p - 2, 2))) {
        t.exchange = Exchange(s.substr(p - 2, 2));
        t.begin = p - 2;
    } else if (t.end + 1 < s.size() && s[t.end] == '.') {
        std::size_t q = t.end + 1;
        while (q < s.size() && IsLetter(s[q]))
            ++q;
        if (const char e = Exchange(s.substr(t.end + 1, q - t.end - 1))) {
            t.exchange = e;
            t.end = q;
        }
    }
    return t;
}

// Words of a title line that are no name: the period and the price adjustment.
bool IsNameWord(std::string_view word)
{
    if (word.empty() || std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    for (std::string_view w : {"日线", "周线", "月线", "分钟线", "前复权", "后复权", "不复权", "复权", "除权", "行情", "历史行情",
                               "数据", "日K", "日k"})
        if (word == w)
            return false;
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '_' || c == '-';
}

// The word after the token (600519 贵州茅台), or the one before an opening bracket the token sits
// in (平安银行(000001)).
std::string NameBeside(std::string_view s, const Token &t)
{
    std::size_t open = t.begin;
    if (open > 0 && s[open - 1] == '(')
        open -= 1;
    else if (open >= 3 && s.substr(open - 3, 3) == "（")
        open -= 3;
    if (open < t.begin) {
        std::size_t a = open;
        while (a > 0 && !IsBlank(s[a - 1]))
            --a;
        const std::string_view word = s.substr(a, open - a);
        if (IsNameWord(word))
            return std::string(word);
    }
    std::size_t a = t.end;
    while (a < s.size() && (IsBlank(s[a]) || s[a] == ')' || s.substr(a, 3) == "）"))
        a += s[a] == ')' || IsBlank(s[a]) ? 1 : 3;
    std::size_t b = a;
    while (b < s.size() && !IsBlank(s[b]) && s[b] != '.' && s[b] != '(' && s[b] != ',')
        ++b;
    const std::string_view word = s.substr(a, b - a);
    return IsNameWord(word) ? std::string(word) : std::string();
}

void Classify(const std::string &digits, char exchange, bool saysStock, bool saysIndex, PriceInstrument &out)
{
    out.code = digits;
    out.certain = true;
    char e = exchange;
    bool index = false;
    if (e == 'H')
        index = StartsWith(digits, "000") || StartsWith(digits, "99") || StartsWith(digits, "88");
    else if (e == 'Z')
        index = StartsWith(digits, "399");
    else if (e == 'B')
        index = StartsWith(digits, "899");
    else if (StartsWith(digits, "000")) {
        // 上证指数 or 平安银行: the column's name or the instrument's name decides, else nothing does.
        index = saysIndex || (!saysStock && LooksLikeIndexName(out.name));
        out.certain = saysIndex || saysStock || !out.name.empty();
        e = index ? 'H' : 'Z';
    } else if (StartsWith(digits, "399")) {
        index = true;
        e = 'Z';
    } else if (StartsWith(digits, "99") || StartsWith(digits, "88")) { // a broker program's 999999 上证指数, its sector indexes
        index = true;
        e = 'H';
    } else if (StartsWith(digits, "899")) {
        index = true;
        e = 'B';
    } else {
        switch (digits[0]) {
        case '6':
        case '5':
        case '9':
            e = StartsWith(digits, "92") ? 'B' : 'H';
            break;
        case '4':
        case '8':
            e = 'B';
            break;
        default:
            e = 'Z';
        }
    }
    index = index || saysIndex; // a column of index codes (指数代码)
    out.exchange = e;
    out.index = index;
    out.target = index ? std::string() : digits;
}

} // namespace

bool InstrumentFromCode(std::string_view text, std::string_view name, bool saysStock, bool saysIndex,
                        PriceInstrument &instrument)
{
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '"' && c != '\'' && c != '=') // ="000001", '000001: text codes in spreadsheets
            s += c;
    // A spreadsheet that took the code for a number dropped its leading zeros (1 for 000001).
    if (!s.empty() && s.size() < 6 && std::all_of(s.begin(), s.end(), IsDigit))
        s.insert(0, 6 - s.size(), '0');
    std::size_t pos = std::string::npos;
    for (std::size_t i = 0; i + 6 <= s.size(); ++i)
        if (std::all_of(s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(i) + 6, IsDigit) &&
            (i == 0 || !IsDigit(s[i - 1])) && (i + 6 == s.size() || !IsDigit(s[i + 6]))) {
            pos = i;
            break;
        }
    if (pos == std::string::npos)
        return false;
    const Token t = TokenAt(s, pos);
    if (t.begin != 0 || t.end != s.size()) // the cell is the code and nothing else
        return false;
    instrument = {};
    instrument.name = std::string(name);
    Classify(t.digits, t.exchange, saysStock, saysIndex, instrument);
    return true;
}

bool InstrumentFromLine(std::string_view line, bool anywhere, PriceInstrument &instrument)
{
    for (std::size_t i = 0; i + 6 <= line.size(); ++i) {
        if (!std::all_of(line.begin() + static_cast<long>(i), line.begin() + static_cast<long>(i) + 6, IsDigit) ||
            (i > 0 && IsDigit(line[i - 1])) || (i + 6 < line.size() && IsDigit(line[i + 6])))
            continue;
        const Token t = TokenAt(line, i);
        const std::string_view before = line.substr(0, t.begin);
        const bool first = before.find_first_not_of(" \t") == std::string_view::npos;
        const bool bracketed = (!before.empty() && before.back() == '(') ||
                               (before.size() >= 3 && before.substr(before.size() - 3) == "（");
        if (!anywhere && !first && !bracketed && t.exchange == 0)
            continue;
        instrument = {};
        instrument.name = NameBeside(line, t);
        Classify(t.digits, t.exchange, false, false, instrument);
        // Six digits alone in a file name may be anything (a time of day); with the exchange they are a code.
        instrument.certain = instrument.certain && !(anywhere && t.exchange == 0);
        return true;
    }
    return false;
}

double DailyLimitPercent(const std::string &target, int ymd)
{
    if (target.empty() || (ymd > 0 && ymd < 19961216))
        return 0;
    if (StartsWith(target, "300") || StartsWith(target, "301"))
        return ymd > 0 && ymd < 20200824 ? 10 : 20;
    if (StartsWith(target, "688") || StartsWith(target, "689"))
        return 20;
    if (target[0] == '4' || target[0] == '8' || StartsWith(target, "92"))
        return 30;
    return 10;
}

double DailyLimitPercent(const std::string &target)
{
    return DailyLimitPercent(target, 0);
}

} // namespace tanvel
