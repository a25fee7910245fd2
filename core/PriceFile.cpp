#include "PriceFile.h"

#include "GbkText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <charconv>
#include <fstream>
#include <system_error>

namespace tanvel {

namespace {

constexpr int kHeaderSearchLines = 30; // title lines some exports put above the header

bool IsUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int more;
        if (c < 0x80)
            more = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3;
        else
            return false;
        if (s.size() - i <= static_cast<std::size_t>(more))
            return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80)
                return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// NUL or other control bytes than tab, line feed, carriage return and form feed: not a text file.
bool LooksBinary(std::string_view s)
{
    std::size_t controls = 0;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0)
            return true;
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F)
            ++controls;
    }
    return controls > 0;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '"'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '"'))
        s.remove_suffix(1);
    return s;
}

// One line split at the separator; double quotes group a field and "" is a quote inside one.
std::vector<std::string> SplitFields(std::string_view line, char sep)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == sep) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

char Separator(std::string_view header)
{
    if (header.find('\t') != std::string_view::npos)
        return '\t';
    if (header.find(',') != std::string_view::npos)
        return ',';
    if (header.find(';') != std::string_view::npos)
        return ';';
    return ' ';
}

std::vector<std::string> Split(std::string_view line, char sep)
{
    if (sep != ' ')
        return SplitFields(line, sep);
    std::vector<std::string> fields; // runs of spaces separate
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start)
            fields.emplace_back(line.substr(start, i - start));
    }
    return fields;
}

// A header cell in a comparable form: ASCII lower case, without spaces, underscores and a unit in
// brackets ("收盘价(元)", "Close (CNY)").
std::string HeaderKey(std::string_view cell)
{
    std::string s(Trim(cell));
    for (const char *open : {"(", "（", "["}) {
        const std::size_t p = s.find(open);
        if (p != std::string::npos && p > 0)
            s.erase(p);
    }
    std::string key;
    for (char c : s) {
        if (c == ' ' || c == '_' || c == '-')
            continue;
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

bool IsDateHeader(const std::string &key)
{
    static const char *const kNames[] = {"日期", "交易日期", "交易日", "时间", "日期时间", "date",
                                         "tradedate", "tradingdate", "datetime", "day", "time"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char *n) { return key == n; });
}

bool IsCloseHeader(const std::string &key)
{
    static const char *const kNames[] = {"收盘", "收盘价", "收市价", "收盘点位", "close", "closeprice", "closingprice",
                                         "last"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char *n) { return key == n; });
}

bool ParseClose(std::string_view cell, double &value)
{
    std::string digits;
    for (char c : Trim(cell))
        if (c != ',' && c != ' ') // thousands separators inside a quoted field
            digits += c;
    if (digits.empty())
        return false;
    const char *end = digits.data() + digits.size();
    const auto [p, ec] = std::from_chars(digits.data(), end, value);
    return ec == std::errc() && p == end && std::isfinite(value) && value > 0;
}

bool ReadInt(std::string_view s, int &value)
{
    if (s.empty() || s.size() > 4)
        return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && p == s.data() + s.size();
}

int DaysInMonth(int y, int m)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

} // namespace

int ParsePriceDate(std::string_view cell)
{
    std::string_view s = Trim(cell);
    const std::size_t space = s.find_first_of(" T");
    if (space != std::string_view::npos)
        s = s.substr(0, space);
    int y = 0, m = 0, d = 0;
    if (s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (!ReadInt(s.substr(0, 4), y) || !ReadInt(s.substr(4, 2), m) || !ReadInt(s.substr(6, 2), d))
            return 0;
    } else {
        const std::size_t a = s.find_first_of("-/.");
        if (a == std::string_view::npos)
            return 0;
        const char sep = s[a];
        const std::size_t b = s.find(sep, a + 1);
        if (b == std::string_view::npos || a != 4)
            return 0;
        if (!ReadInt(s.substr(0, a), y) || !ReadInt(s.substr(a + 1, b - a - 1), m) || !ReadInt(s.substr(b + 1), d))
            return 0;
    }
    if (y < 1900 || y > 2999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        return 0;
    return y * 10000 + m * 100 + d;
}

PriceFileResult ReadPriceText(std::string_view bytes)
{
    PriceFileResult result;
    auto fail = [&result](PriceFileError e) {
        result.error = e;
        result.days.clear();
        return result;
    };
    if (bytes.size() > kMaxPriceFileBytes)
        return fail(PriceFileError::TooLarge);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    while (!bytes.empty() && bytes.back() == '\x1A') // the end-of-file mark of old DOS programs
        bytes.remove_suffix(1);
    if (LooksBinary(bytes))
        return fail(PriceFileError::Binary);
    const std::string text = IsUtf8(bytes) ? std::string(bytes) : GbkToUtf8(bytes);

    std::vector<std::string_view> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t nl = rest.find_first_of("\n\r\f");
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (!Trim(line).empty())
            lines.push_back(line);
    }

    // The header: the first line, among the first few, that names a date column.
    int dateColumn = -1, closeColumn = -1;
    char sep = ',';
    std::size_t first = 0;
    bool sawDate = false;
    for (std::size_t i = 0; i < lines.size() && i < kHeaderSearchLines && closeColumn < 0; ++i) {
        const char s = Separator(lines[i]);
        const std::vector<std::string> cells = Split(lines[i], s);
        int d = -1, c = -1;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const std::string key = HeaderKey(cells[k]);
            if (d < 0 && IsDateHeader(key))
                d = static_cast<int>(k);
            else if (c < 0 && IsCloseHeader(key))
                c = static_cast<int>(k);
        }
        sawDate = sawDate || d >= 0;
        if (d >= 0 && c >= 0) {
            dateColumn = d;
            closeColumn = c;
            sep = s;
            first = i + 1;
        }
    }
    if (closeColumn < 0)
        return fail(sawDate ? PriceFileError::NoCloseColumn : PriceFileError::NoDateColumn);

    int bad = 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::vector<std::string> cells = Split(lines[i], sep);
        const auto at = [&cells](int k) {
            return static_cast<std::size_t>(k) < cells.size() ? std::string_view(cells[static_cast<std::size_t>(k)])
                                                              : std::string_view();
        };
        const int ymd = ParsePriceDate(at(dateColumn));
        double close = 0;
        if (ymd == 0) {
            // Notes and totals below the table have no date; a cell that looks like one but is
            // no real day is an error in the file.
            const std::string_view cell = Trim(at(dateColumn));
            if (!cell.empty() && cell.front() >= '0' && cell.front() <= '9')
                ++bad;
            else
                ++result.skipped_rows;
            continue;
        }
        if (!ParseClose(at(closeColumn), close)) {
            const std::string_view cell = Trim(at(closeColumn));
            // "--" or an empty cell: a suspended day, left out like a holiday.
            if (cell.empty() || cell.find_first_of("0123456789") == std::string_view::npos)
                ++result.skipped_rows;
            else
                ++bad;
            continue;
        }
        PriceDay day;
        day.ymd = ymd;
        day.close = close;
        result.days.push_back(day);
    }
    if (result.days.empty())
        return fail(bad > 0 ? PriceFileError::Malformed : PriceFileError::NoRows);
    if (bad * 10 > static_cast<int>(result.days.size())) // more than a stray bad row in ten
        return fail(PriceFileError::Malformed);
    result.instruments.emplace_back();

    // Many exports list the newest day first.
    std::stable_sort(result.days.begin(), result.days.end(),
                     [](const PriceDay &a, const PriceDay &b) { return a.ymd < b.ymd; });
    for (std::size_t i = 1; i < result.days.size(); ++i) {
        PriceDay &day = result.days[i];
        if (day.ymd == result.days[i - 1].ymd)
            return fail(PriceFileError::DuplicateDate);
        day.has_change = true;
        day.state = PriceDayState::Change;
        day.source = ChangeSource::PreviousRow;
        day.change = (day.close / result.days[i - 1].close - 1.0) * 100.0;
    }
    return result;
}

PriceFileResult ReadPriceFile(const std::string &path)
{
    PriceFileResult result;
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        result.error = PriceFileError::CannotOpen;
        return result;
    }
    // Read one byte past the limit, never the whole of a huge file.
    std::string bytes(kMaxPriceFileBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        result.error = PriceFileError::CannotOpen;
        return result;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return ReadPriceText(bytes);
}

std::string PriceFileErrorText(PriceFileError error)
{
    switch (error) {
    case PriceFileError::None:
        return {};
    case PriceFileError::CannotOpen:
        return "无法打开这个文件。";
    case PriceFileError::TooLarge:
        return "文件太大（超过 10 MB），不像是日线行情文件。";
    case PriceFileError::Binary:
        return "这不是文本文件。请导出为 CSV 或制表符分隔的文本文件后再导入。";
    case PriceFileError::NoDateColumn:
        return "文件中找不到日期列。第一行应当是表头，其中有“日期”或“date”一列。";
    case PriceFileError::NoCloseColumn:
        return "文件中找不到收盘价列。表头中应当有“收盘”“收盘价”或“close”一列。";
    case PriceFileError::Malformed:
        return "文件中有无法识别的日期或收盘价，无法导入。";
    case PriceFileError::NoRows:
        return "文件中没有行情数据。";
    case PriceFileError::DuplicateDate:
        return "文件中同一个日期出现了不止一次，无法导入。";
    }
    return {};
}

} // namespace tanvel
