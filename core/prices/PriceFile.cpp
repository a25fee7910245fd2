#include "prices/PriceFile.h"

#include "calendar/COleDateTime.h"
#include "calendar/ExchangeDays.h"
#include "prices/PriceCode.h"
#include "prices/PriceColumns.h"
#include "prices/PriceSheet.h"
#include "prices/XlsSheet.h"
#include "prices/XlsxSheet.h"
#include "base/Utf8Path.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <system_error>

namespace tanvel {

namespace {

constexpr int kMaxGapDays = 12; // longer than any exchange holiday: rows are missing

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool ReadInt(std::string_view s, int &value)
{
    if (s.empty() || s.size() > 4)
        return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && p == s.data() + s.size();
}

std::size_t DigitRun(std::string_view s, std::size_t from)
{
    std::size_t i = from;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    return i - from;
}

// What may follow a date in its cell: a time, or the weekday some programs add.
bool DateTail(std::string_view rest)
{
    if (rest.empty())
        return true;
    for (std::string_view start : {" ", "T", ",", "(", "（", "星期", "周", "一", "二", "三", "四", "五", "六", "日", "天"})
        if (rest.substr(0, start.size()) == start)
            return true;
    return false;
}

// Cells that hold nothing: empty, or the marks programs write for a missing value.
bool IsNoValue(std::string_view cell)
{
    for (std::string_view mark : {"", "-", "--", "---", "—", "null", "NULL", "Null", "None", "nan", "NaN", "N/A",
                                  "#N/A", "停牌"})
        if (cell == mark)
            return true;
    return false;
}

// A number as price files write it: thousands separators, a unit after it (元, 万, 手, %).
bool ParseNumber(std::string_view cell, double &value, bool allowUnit = false)
{
    std::string digits;
    std::string_view s = TrimCell(cell);
    if (s.substr(0, 3) == "\u2212") { // the typographic minus sign
        digits += '-';
        s.remove_prefix(3);
    }
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == ',')
            continue;
        if (!(IsDigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            break;
        digits += c;
    }
    if (i < s.size() && !allowUnit)
        return false;
    if (!digits.empty() && digits.front() == '+')
        digits.erase(0, 1);
    if (digits.empty())
        return false;
    const char *end = digits.data() + digits.size();
    const auto [p, ec] = std::from_chars(digits.data(), end, value);
    return ec == std::errc() && p == end && std::isfinite(value);
}

// A change in percent: "+1.23%", "-0.58", "1.23％".
bool ParsePercent(std::string_view cell, double &value)
{
    std::string_view s = TrimCell(cell);
    if (s.size() >= 3 && s.substr(s.size() - 3) == "％")
        s.remove_suffix(3);
    else if (!s.empty() && s.back() == '%')
        s.remove_suffix(1);
    return ParseNumber(s, value) && value >= -100 && value <= 1000;
}

bool IsWeekday(std::string_view cell)
{
    cell = TrimCell(cell);
    if (cell.substr(0, 6) == "星期")
        cell.remove_prefix(6);
    else if (cell.substr(0, 3) == "周")
        cell.remove_prefix(3);
    for (std::string_view d : {"一", "二", "三", "四", "五", "六", "日", "天", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"})
        if (cell == d)
            return true;
    return false;
}

// A trading-status cell that says trading was halted (baostock's tradestatus 0, 停牌).
bool SaysHalted(std::string_view cell)
{
    cell = TrimCell(cell);
    return cell == "0" || cell.find("停牌") != std::string_view::npos;
}

std::string DateText(int ymd)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", ymd / 10000, ymd / 100 % 100, ymd % 100);
    return text;
}

std::string PercentText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f%%", value);
    return text;
}

std::int64_t DayNumber(int ymd)
{
    return COleDateTime::SerialDay(ymd / 10000, ymd / 100 % 100, ymd % 100);
}

// At most a few dozen characters of a cell for a message, cut between characters.
std::string ShortCell(std::string_view cell)
{
    cell = TrimCell(cell);
    if (cell.size() <= 40)
        return std::string(cell);
    std::size_t n = 40;
    while (n > 0 && (static_cast<unsigned char>(cell[n]) & 0xC0) == 0x80)
        --n;
    return std::string(cell.substr(0, n)) + "…";
}

// One row of the table with a date, as read, before the days are worked out.
struct Row {
    int ymd = 0;
    int line = 0;
    int segment = 0; // rows of one segment have no unreadable row between them
    int instrument = 0;
    std::size_t sheet_row = 0;
    bool has_close = false;
    double close = 0;
    std::string close_text;
    bool has_change = false;
    double change = 0;
    bool has_preclose = false;
    double preclose = 0;
    int volume = -1; // -1 the file gives none, 0 nothing traded, 1 traded
    bool halted = false;
};

class SheetReading {
public:
    SheetReading(const PriceSheet &sheet, std::string_view fileName)
        : m_sheet(sheet), m_file_name(fileName)
    {
    }

    PriceFileResult Read();

private:
    bool FindHeader();
    PriceInstrument FileInstrument() const;
    int InstrumentOf(const std::vector<std::string> &cells);
    bool ReadRows();
    void WorkOutDays();
    const std::string &Cell(const std::vector<std::string> &cells, int column) const;
    void NoteBad(int line, int column, std::string_view cell);
    PriceFileResult Fail(PriceFileError error);

    const PriceSheet &m_sheet;
    std::string_view m_file_name;
    PriceFileResult m_result;
    PriceColumns m_columns;
    std::size_t m_header = 0;
    std::vector<std::string> m_titles;
    std::vector<Row> m_rows;
    std::map<std::string, int> m_instrument_keys;
    std::map<int, int> m_break_lines; // segment → the line of the unreadable row that began it
    bool m_says_unadjusted = false;
    int m_bad = 0;
    int m_bad_line = 0, m_bad_column = -1;
    std::string m_bad_cell;
};

const std::string &SheetReading::Cell(const std::vector<std::string> &cells, int column) const
{
    static const std::string kEmpty;
    return column >= 0 && static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                                          : kEmpty;
}

PriceFileResult SheetReading::Fail(PriceFileError error)
{
    m_result.error = error;
    m_result.days.clear();
    m_result.instruments.clear();
    return m_result;
}

void SheetReading::NoteBad(int line, int column, std::string_view cell)
{
    if (m_bad++ == 0) {
        m_bad_line = line;
        m_bad_column = column;
        m_bad_cell = ShortCell(cell);
    }
}

// The header: the first row, among the first few, that names a date and a close column.
bool SheetReading::FindHeader()
{
    for (std::size_t i = 0; i < m_sheet.rows.size() && i < kHeaderSearchRows; ++i) {
        const PriceColumns c = FindPriceColumns(m_sheet.rows[i].cells);
        if (c.Complete()) {
            m_columns = c;
            m_header = i;
            for (std::size_t t = 0; t < i; ++t) {
                std::string title;
                for (const std::string &cell : m_sheet.rows[t].cells) {
                    if (TrimCell(cell).empty())
                        continue;
                    if (!title.empty())
                        title += ' ';
                    title += TrimCell(cell);
                }
                m_says_unadjusted = m_says_unadjusted || title.find("不复权") != std::string::npos;
                m_titles.push_back(title);
            }
            return true;
        }
    }
    return false;
}

// What the title lines and the file's name say. The title comes first; the name adds the exchange
// to a title's bare code, and a name naming another code leaves the reading uncertain.
PriceInstrument SheetReading::FileInstrument() const
{
    PriceInstrument title, named;
    bool fromTitle = false;
    for (const std::string &line : m_titles)
        if (InstrumentFromLine(line, false, title)) {
            fromTitle = true;
            break;
        }
    std::string_view base = m_file_name;
    if (const std::size_t slash = base.find_last_of("/\\"); slash != std::string_view::npos)
        base.remove_prefix(slash + 1);
    const bool fromName = InstrumentFromLine(base, true, named);
    if (!fromTitle)
        return fromName ? named : PriceInstrument{};
    if (fromName && named.code != title.code)
        title.certain = false;
    else if (fromName && !title.certain && named.certain) {
        const std::string name = title.name;
        InstrumentFromCode((named.exchange == 'H' ? "SH" : named.exchange == 'Z' ? "SZ" : "BJ") + named.code, name,
                           false, false, title);
    }
    return title;
}

int SheetReading::InstrumentOf(const std::vector<std::string> &cells)
{
    std::string key;
    PriceInstrument found;
    bool known = false;
    if (m_columns.code >= 0) {
        const std::string_view name = TrimCell(Cell(cells, m_columns.name));
        known = InstrumentFromCode(Cell(cells, m_columns.code), name, m_columns.code_says_stock,
                                   m_columns.code_says_index, found);
        key = known ? std::string(1, found.exchange) + found.code : std::string(TrimCell(Cell(cells, m_columns.code)));
    }
    const auto it = m_instrument_keys.find(key);
    if (it != m_instrument_keys.end())
        return it->second;
    if (m_columns.code < 0) {
        found = FileInstrument();
        if (found.name.empty() && m_columns.name >= 0)
            found.name = std::string(TrimCell(Cell(cells, m_columns.name)));
    } else if (!known) {
        found = {};
        found.name = std::string(TrimCell(Cell(cells, m_columns.name)));
    }
    const int index = static_cast<int>(m_result.instruments.size());
    m_result.instruments.push_back(found);
    m_instrument_keys.emplace(key, index);
    return index;
}

bool SheetReading::ReadRows()
{
    const std::size_t width = m_sheet.rows[m_header].cells.size();
    int segment = 0;
    for (std::size_t r = m_header + 1; r < m_sheet.rows.size(); ++r) {
        const PriceSheetRow &sheetRow = m_sheet.rows[r];
        std::vector<std::string> cells = sheetRow.cells;
        // "2026-09-01,二" in a comma-separated file: the weekday became a cell of its own.
        const auto after = static_cast<std::size_t>(m_columns.date) + 1;
        if (cells.size() > width && after < cells.size() && IsWeekday(cells[after]))
            cells.erase(cells.begin() + static_cast<long>(after));

        const std::string &dateCell = Cell(cells, m_columns.date);
        const int ymd = ParsePriceDate(dateCell);
        if (ymd == 0) {
            // Notes and totals have no date; a cell that looks like one but is no real day is an
            // error in the file. Either way the rows on both sides are no longer known to be
            // neighbouring trading days.
            const std::string_view cell = TrimCell(dateCell);
            if (!cell.empty() && IsDigit(cell.front()))
                NoteBad(sheetRow.line, m_columns.date, cell);
            else
                ++m_result.skipped_rows;
            m_break_lines[++segment] = sheetRow.line;
            continue;
        }
        Row row;
        row.ymd = ymd;
        row.line = sheetRow.line;
        row.segment = segment;
        row.sheet_row = r;
        row.instrument = InstrumentOf(cells);
        const std::string_view close = TrimCell(Cell(cells, m_columns.close));
        row.close_text = ShortCell(close);
        double value = 0;
        if (ParseNumber(close, value))
            row.has_close = value > 0;
        else if (!IsNoValue(close))
            NoteBad(sheetRow.line, m_columns.close, close);
        row.has_change = m_columns.change >= 0 && ParsePercent(Cell(cells, m_columns.change), row.change);
        if (row.has_close)
            row.close = value;
        if (m_columns.preclose >= 0 && ParseNumber(Cell(cells, m_columns.preclose), row.preclose))
            row.has_preclose = row.preclose > 0;
        if (m_columns.volume >= 0) {
            double volume = 0;
            row.volume = ParseNumber(Cell(cells, m_columns.volume), volume, true) && volume != 0 ? 1 : 0;
        }
        row.halted = (m_columns.status >= 0 && SaysHalted(Cell(cells, m_columns.status))) ||
                     close.find("停牌") != std::string_view::npos; // some programs write 停牌 for the price
        if (m_columns.adjust >= 0 && TrimCell(Cell(cells, m_columns.adjust)) == "3")
            m_says_unadjusted = true;
        m_rows.push_back(std::move(row));
    }
    return !m_rows.empty();
}

// Judges a change computed from closes against the daily limit of the target on that day.
void JudgeComputed(PriceDay &day, const std::string &target)
{
    const double limit = DailyLimitPercent(target, day.ymd);
    // Prices move in steps of 0.01, so the limit price is rounded: up to half a step more.
    const double base = day.close / (1 + day.computed / 100);
    const double allowance = 0.5 / base + 0.01;
    if (limit > 0 && std::fabs(day.computed) > limit + allowance) {
        day.state = PriceDayState::ExRights;
        day.has_change = false;
        day.change = 0;
        char text[64];
        std::snprintf(text, sizeof text, "%g", limit);
        day.reason = "由收盘价算出的涨跌为 " + PercentText(day.computed) + "，超出了 ±" + text +
                     "% 的涨跌停限制：这是不复权行情里的除权除息日，不是当天的涨跌。请导出前复权的行情，"
                     "或带“涨跌幅”列的行情。";
    } else {
        day.state = PriceDayState::Change;
        day.has_change = true;
        day.change = day.computed;
        day.reason.clear();
    }
}

void SheetReading::WorkOutDays()
{
    std::vector<bool> traded(m_result.instruments.size(), false); // a volume column that says something
    for (const Row &row : m_rows)
        if (row.volume == 1)
            traded[static_cast<std::size_t>(row.instrument)] = true;

    m_result.days.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows[i];
        const Row *prev = i > 0 && m_rows[i - 1].instrument == row.instrument ? &m_rows[i - 1] : nullptr;
        PriceDay day;
        day.ymd = row.ymd;
        day.close = row.close;
        day.instrument = row.instrument;
        day.line = row.line;
        const bool hasPrevClose = row.has_preclose || (prev && prev->has_close);
        const double prevClose = row.has_preclose ? row.preclose : prev && prev->has_close ? prev->close : 0;

        if (row.halted) {
            day.state = PriceDayState::Suspended;
            day.reason = "文件标明这一天停牌。";
        } else if (traded[static_cast<std::size_t>(row.instrument)] && row.volume == 0 && row.has_close &&
                   hasPrevClose && std::fabs(row.close - prevClose) <= 1e-6 * row.close) {
            day.state = PriceDayState::Suspended;
            day.reason = "这一天没有成交，收盘价与前一交易日相同：停牌。";
        } else if (row.has_change) {
            day.state = PriceDayState::Change;
            day.source = ChangeSource::ChangeColumn;
            day.has_change = true;
            day.change = row.change;
        } else if (!row.has_close) {
            day.reason = row.close_text.empty() ? "这一天没有收盘价。" : "这一天的收盘价是“" + row.close_text + "”，不是一个价格。";
        } else if (row.has_preclose) {
            day.source = ChangeSource::PreviousCloseColumn;
            day.has_computed = true;
            day.computed = (row.close / row.preclose - 1) * 100;
        } else if (!prev) {
            day.reason = "这是文件中的第一天，文件里没有它前一交易日的收盘价可比。";
        } else if (prev->segment != row.segment) {
            const int between = m_break_lines[std::min(prev->segment, row.segment) + 1];
            day.reason = "文件中这一天与前一行之间有无法识别的行（第 " + std::to_string(between) +
                         " 行），无法确定前一交易日的收盘价。";
        } else if (!prev->has_close) {
            day.reason = "前一行（" + DateText(prev->ymd) + "，第 " + std::to_string(prev->line) +
                         " 行）没有收盘价，无法算出这一天的涨跌。";
        } else if (const auto gap = DayNumber(row.ymd) - DayNumber(prev->ymd); gap > kMaxGapDays) {
            day.reason = "与文件中的前一行（" + DateText(prev->ymd) + "）相隔 " + std::to_string(gap) +
                         " 天，比任何节假日都长：中间缺少行情，无法算出这一天的涨跌。";
        } else if (const int missing = FirstMissingTradingDay(prev->ymd, row.ymd); missing != 0) {
            day.reason = "文件中没有 " + DateText(missing) + " 的行情，而那天不在节假日前后：可能缺了一行，" +
                         "无法算出这一天的涨跌。";
        } else {
            day.source = ChangeSource::PreviousRow;
            day.has_computed = true;
            day.computed = (row.close / prev->close - 1) * 100;
        }
        // Closes of a damaged file can give a "change" no day can have (a close of 1e-308).
        if (day.has_computed && !(day.computed >= -100 && day.computed <= 1000)) {
            day.has_computed = false;
            day.computed = 0;
            day.source = ChangeSource::None;
            day.reason = "由收盘价算不出合理的涨跌幅：这一天或前一交易日的收盘价有误。";
        }
        if (day.has_computed)
            JudgeComputed(day, m_result.instruments[static_cast<std::size_t>(row.instrument)].target);
        m_result.days.push_back(std::move(day));
    }
}

PriceFileResult SheetReading::Read()
{
    if (!FindHeader()) {
        bool sawDate = false;
        for (std::size_t i = 0; i < m_sheet.rows.size() && i < kHeaderSearchRows; ++i)
            sawDate = sawDate || FindPriceColumns(m_sheet.rows[i].cells).date >= 0;
        return Fail(sawDate ? PriceFileError::NoCloseColumn : PriceFileError::NoDateColumn);
    }
    const bool any = ReadRows();
    const std::vector<std::string> &header = m_sheet.rows[m_header].cells;
    auto locate = [&](int line, int column, std::string_view cell) {
        m_result.error_line = line;
        m_result.error_cell = ShortCell(cell);
        m_result.error_column = ShortCell(Cell(header, column));
    };
    // A stray bad row in ten is left out (with the neighbours' chain broken); more, and the file is
    // not what it seems.
    if (!any || m_bad * 10 > static_cast<int>(m_rows.size())) {
        if (m_bad == 0)
            return Fail(PriceFileError::NoRows);
        locate(m_bad_line, m_bad_column, m_bad_cell);
        return Fail(PriceFileError::Malformed);
    }

    // Many exports list the newest day first; a long table lists one code after another.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) {
        return a.instrument != b.instrument ? a.instrument < b.instrument : a.ymd < b.ymd;
    });
    for (std::size_t i = 1; i < m_rows.size(); ++i) {
        const Row &a = m_rows[i - 1];
        const Row &b = m_rows[i];
        if (a.instrument == b.instrument && a.ymd == b.ymd) {
            const Row &later = a.line > b.line ? a : b;
            locate(later.line, m_columns.date, Cell(m_sheet.rows[later.sheet_row].cells, m_columns.date));
            return Fail(PriceFileError::DuplicateDate);
        }
    }
    m_result.unadjusted = m_says_unadjusted && m_columns.change < 0;
    WorkOutDays();
    return m_result;
}

PriceFileResult SheetError(PriceSheetStatus status)
{
    PriceFileResult result;
    result.error = status == PriceSheetStatus::Binary     ? PriceFileError::Binary
                   : status == PriceSheetStatus::TooLarge ? PriceFileError::TooLarge
                   : status == PriceSheetStatus::NoReader ? PriceFileError::NoReader
                                                          : PriceFileError::Workbook;
    return result;
}

} // namespace

int ParsePriceDate(std::string_view cell)
{
    const std::string_view s = TrimCell(cell);
    int y = 0, m = 0, d = 0;
    const std::size_t first = DigitRun(s, 0);
    std::size_t end = first;
    if (first == 8) {
        if (!ReadInt(s.substr(0, 4), y) || !ReadInt(s.substr(4, 2), m) || !ReadInt(s.substr(6, 2), d))
            return 0;
    } else if (first == 5) {
        // An Excel serial day (days since 1899-12-30), with the time of day as a fraction; from
        // 10000 (1927) on, as a serial day never starts with a zero.
        if (s[0] == '0')
            return 0;
        if (end < s.size() && s[end] == '.' && DigitRun(s, end + 1) > 0)
            end += 1 + DigitRun(s, end + 1);
        if (end != s.size())
            return 0;
        const COleDateTime date(static_cast<double>(std::stoi(std::string(s.substr(0, 5)))));
        return date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay();
    } else if (first == 4) {
        ReadInt(s.substr(0, 4), y);
        std::string_view rest = s.substr(4);
        const bool chinese = rest.substr(0, 3) == "年";
        const std::string_view sep = chinese ? "年" : rest.substr(0, 1);
        if (!chinese && sep != "-" && sep != "/" && sep != ".")
            return 0;
        rest.remove_prefix(sep.size());
        const std::size_t mn = DigitRun(rest, 0);
        if (mn < 1 || mn > 2 || !ReadInt(rest.substr(0, mn), m))
            return 0;
        rest.remove_prefix(mn);
        const std::string_view sep2 = chinese ? "月" : sep;
        if (rest.substr(0, sep2.size()) != sep2)
            return 0;
        rest.remove_prefix(sep2.size());
        const std::size_t dn = DigitRun(rest, 0);
        if (dn < 1 || dn > 2 || !ReadInt(rest.substr(0, dn), d))
            return 0;
        rest.remove_prefix(dn);
        if (chinese && (rest.substr(0, 3) == "日" || rest.substr(0, 3) == "号"))
            rest.remove_prefix(3);
        end = s.size() - rest.size();
    } else {
        return 0;
    }
    if (!DateTail(s.substr(end)))
        return 0;
    if (y < 1900 || y > 2999 || m < 1 || m > 12 || d < 1 || d > COleDateTime::DaysInMonth(y, m))
        return 0;
    return y * 10000 + m * 100 + d;
}

PriceFileResult ReadPriceText(std::string_view bytes, std::string_view fileName)
{
    if (bytes.size() > kMaxPriceFileBytes)
        return SheetError(PriceSheetStatus::TooLarge);
    PriceSheet sheet;
    const PriceSheetStatus status = LooksLikeZip(bytes)       ? ReadXlsxSheet(bytes, sheet)
                                    : LooksLikeOleFile(bytes) ? ReadXlsSheet(bytes, sheet)
                                                              : ReadTextSheet(bytes, sheet);
    if (status != PriceSheetStatus::Ok)
        return SheetError(status);
    return SheetReading(sheet, fileName).Read();
}

PriceFileResult ReadPriceFile(const std::string &path)
{
    PriceFileResult result;
    std::ifstream in(Utf8Path(path), std::ios::binary);
    if (!in.is_open()) {
        result.error = PriceFileError::CannotOpen;
        return result;
    }
    // Up to one byte past the limit, never the whole of a huge file.
    std::string bytes;
    char buffer[64 * 1024];
    while (bytes.size() <= kMaxPriceFileBytes && in.read(buffer, sizeof buffer).gcount() > 0)
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        result.error = PriceFileError::CannotOpen;
        return result;
    }
    return ReadPriceText(bytes, path);
}

void ApplyTarget(PriceFileResult &result, int instrument, const std::string &target)
{
    if (instrument < 0 || static_cast<std::size_t>(instrument) >= result.instruments.size())
        return;
    result.instruments[static_cast<std::size_t>(instrument)].target = target;
    for (PriceDay &day : result.days)
        if (day.instrument == instrument && day.has_computed)
            JudgeComputed(day, target);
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
        return "无法识别这个文件的格式。请导出为 CSV、制表符分隔的文本文件或 Excel 文件后再导入。";
    case PriceFileError::NoDateColumn:
        return "文件中找不到日期列。表格的第一行应当是表头，其中有“日期”或“date”一列。";
    case PriceFileError::NoCloseColumn:
        return "文件中找不到收盘价列。表头中应当有“收盘”“收盘价”或“close”一列。";
    case PriceFileError::Malformed:
        return "文件中有无法识别的日期或收盘价，无法导入。";
    case PriceFileError::NoRows:
        return "文件中没有行情数据。";
    case PriceFileError::DuplicateDate:
        return "文件中同一个日期出现了不止一次，无法导入。";
    case PriceFileError::Workbook:
        return "无法读取这个 Excel 文件：文件已损坏、设有密码，或不是表格。请在 Excel 中另存为 .xlsx 或 CSV 后再导入。";
    case PriceFileError::NoReader:
        return "本机缺少读取这种 Excel 文件的程序库（libzip4 或 libfreexl1），请重新安装本程序；也可以在 Excel 中另存为 CSV 后再导入。";
    }
    return {};
}

std::string PriceFileErrorText(const PriceFileResult &result)
{
    std::string text = PriceFileErrorText(result.error);
    if (result.error == PriceFileError::None || result.error_line <= 0)
        return text;
    text += "问题在第 " + std::to_string(result.error_line) + " 行";
    if (!result.error_column.empty())
        text += "“" + result.error_column + "”一栏";
    if (!result.error_cell.empty())
        text += "：“" + result.error_cell + "”";
    return text + "。";
}

} // namespace tanvel
