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
    std::string cut; // why the row is taken for cut short; its cells are not used
};

class SheetReading {
public:
    SheetReading(const PriceSheet &sheet, std::string_view fileName, const ExchangeDays &calendar)
        : m_sheet(sheet), m_file_name(fileName), m_calendar(calendar)
    {
    }

    PriceFileResult Read();

private:
    bool FindHeader();
    PriceInstrument FileInstrument() const;
    int InstrumentOf(const std::vector<std::string> &cells);
    bool ReadRows();
    void WorkOutDays();
    std::string CutReason(const PriceSheetRow &row, const std::vector<std::string> &cells, std::size_t width,
                          std::size_t usual) const;
    void NoteAdjustment(std::string_view text);
    const std::string &Cell(const std::vector<std::string> &cells, int column) const;
    void NoteBad(int line, int column, std::string_view cell);
    PriceFileResult Fail(PriceFileError error);

    const PriceSheet &m_sheet;
    std::string_view m_file_name;
    const ExchangeDays &m_calendar;
    PriceFileResult m_result;
    PriceColumns m_columns;
    std::size_t m_header = 0;
    std::vector<std::string> m_titles;
    std::vector<Row> m_rows;
    std::map<std::string, int> m_instrument_keys;
    std::map<int, int> m_break_lines; // segment → the line of the unreadable row that began it
    const std::vector<std::string> *m_last_cells = nullptr; // the row before, for a cut last line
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
                NoteAdjustment(title);
                m_titles.push_back(title);
            }
            return true;
        }
    }
    return false;
}

// 前复权 or 后复权 in a title, a file's name or an adjustment column says the prices are adjusted;
// 不复权 that they are not. The first word heard holds.
void SheetReading::NoteAdjustment(std::string_view text)
{
    if (m_result.adjustment != PriceAdjustment::Unknown)
        return;
    if (text.find("前复权") != std::string_view::npos || text.find("后复权") != std::string_view::npos)
        m_result.adjustment = PriceAdjustment::Adjusted;
    else if (text.find("不复权") != std::string_view::npos || text.find("未复权") != std::string_view::npos)
        m_result.adjustment = PriceAdjustment::Unadjusted;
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

// Digits after the decimal point of a number cell ("9.81" 2, "0." 0, "10" 0); -1 when it is no number.
int Decimals(std::string_view cell)
{
    cell = TrimCell(cell);
    while (!cell.empty() && (cell.back() == '%' || !IsDigit(cell.back())) && cell.back() != '.')
        cell.remove_suffix(1);
    if (cell.empty())
        return -1;
    const std::size_t point = cell.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(cell.size() - point - 1);
}

// Why a text row is taken for cut short, or empty. A row with fewer cells than the header names,
// where the file's rows usually have them all, lost its end; so did a last line without its line
// end whose price or change has fewer decimals than the row before ("9.8" under "9.81", "0.").
std::string SheetReading::CutReason(const PriceSheetRow &row, const std::vector<std::string> &cells,
                                    std::size_t width, std::size_t usual) const
{
    if (!m_sheet.text)
        return {};
    if (cells.size() < width && cells.size() < usual)
        return "这一行只有 " + std::to_string(cells.size()) + " 格，少于表头的 " + std::to_string(width) +
               " 格：这一行不完整，可能被截断，不采用。";
    if (row.ended || &row != &m_sheet.rows.back() || !m_last_cells)
        return {};
    const std::vector<std::string> &header = m_sheet.rows[m_header].cells;
    for (int column : {m_columns.close, m_columns.change, m_columns.preclose}) {
        if (column < 0)
            continue;
        const std::string &cell = Cell(row.cells, column);
        const int mine = Decimals(cell), before = Decimals(Cell(*m_last_cells, column));
        if (before > 0 && mine >= 0 && mine < before)
            return "文件的最后一行没有换行符，它的“" + ShortCell(Cell(header, column)) + "”（“" + ShortCell(cell) +
                   "”）比上一行少了小数位：这一行可能被截断，不采用。";
    }
    return {};
}

bool SheetReading::ReadRows()
{
    const std::size_t width = m_sheet.rows[m_header].cells.size();
    // The cells the header names, up to its last named column, and how many the rows usually have.
    std::size_t named = width;
    while (named > 0 && TrimCell(m_sheet.rows[m_header].cells[named - 1]).empty())
        --named;
    std::map<std::size_t, int> widths;
    for (std::size_t r = m_header + 1; r < m_sheet.rows.size(); ++r)
        ++widths[m_sheet.rows[r].cells.size()];
    std::size_t usual = 0;
    int most = 0;
    for (const auto &[cells, count] : widths)
        if (count > most) {
            most = count;
            usual = cells;
        }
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
        if (m_columns.adjust >= 0) {
            // baostock's adjustflag: 1 后复权, 2 前复权, 3 不复权; or the words themselves.
            const std::string_view flag = TrimCell(Cell(cells, m_columns.adjust));
            NoteAdjustment(flag == "1" || flag == "2" || flag == "qfq" || flag == "hfq" ? "前复权"
                           : flag == "3"                                             ? "不复权"
                                                                                     : flag);
        }
        row.cut = CutReason(sheetRow, cells, named, usual);
        if (!row.cut.empty()) {
            row.has_close = row.has_change = row.has_preclose = row.halted = false;
            row.volume = -1;
        }
        m_last_cells = &sheetRow.cells;
        m_rows.push_back(std::move(row));
    }
    return !m_rows.empty();
}

// Judges a change computed from closes against the daily limit of the target on that day, and a
// stock's change from two closes by whether the prices are known to be adjusted.
void JudgeComputed(PriceDay &day, const std::string &target, PriceAdjustment adjustment)
{
    double limit = DailyLimitPercent(target, day.ymd);
    // Before the limits began a stock could move any amount, but an ex-rights day of unadjusted
    // prices moved more: a change from closes beyond ±10 % is not taken.
    const bool early = limit == 0 && !target.empty() && day.source == ChangeSource::PreviousRow;
    if (early)
        limit = 10;
    // Prices move in steps of 0.01, so the limit price is rounded: up to half a step more.
    const double base = day.close / (1 + day.computed / 100);
    const double allowance = early ? 0 : 0.5 / base + 0.01;
    day.has_change = false;
    day.change = 0;
    if (limit > 0 && std::fabs(day.computed) > limit + allowance) {
        day.state = PriceDayState::ExRights;
        char text[64];
        std::snprintf(text, sizeof text, "%g", limit);
        day.reason = early ? "由收盘价算出的涨跌为 " + PercentText(day.computed) +
                                 "，超过了 ±10%：1996 年 12 月 16 日以前没有涨跌停限制，这样的涨跌更可能是不复权"
                                 "行情里的除权除息日，不是当天的涨跌。请导出带“涨跌幅”列的行情。"
                           : "由收盘价算出的涨跌为 " + PercentText(day.computed) + "，超出了 ±" + text +
                                 "% 的涨跌停限制：这是不复权行情里的除权除息日，不是当天的涨跌。请导出前复权的行情，"
                                 "或带“涨跌幅”列的行情。";
    } else if (!target.empty() && day.source == ChangeSource::PreviousRow && adjustment != PriceAdjustment::Adjusted) {
        // An index's level has no dividends to adjust for; a stock's unadjusted closes fall on every
        // ex-dividend day, and a fall within the limit looks like any other day's.
        day.state = PriceDayState::FromCloses;
        day.reason = adjustment == PriceAdjustment::Unadjusted
                         ? "由不复权的收盘价算出的涨跌为 " + PercentText(day.computed) +
                               "：在分红、送转的除权除息日，这不是当天的涨跌，所以不填。"
                         : "由收盘价算出的涨跌为 " + PercentText(day.computed) +
                               "：文件没有说明是否复权，确认是复权价（前复权或后复权）才填入。";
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

    // An index has a row for every trading day: its own rows settle, for its reading and for later
    // imports, the days the calendar is unsure of.
    std::vector<ExchangeDays> calendars(m_result.instruments.size(), m_calendar);
    for (std::size_t k = 0; k < m_result.instruments.size(); ++k) {
        if (!m_result.instruments[k].index)
            continue;
        std::vector<int> days;
        for (const Row &row : m_rows)
            if (row.instrument == static_cast<int>(k))
                days.push_back(row.ymd);
        const std::vector<CalendarEvidence> evidence = m_calendar.EvidenceFromIndex(days);
        calendars[k].Learn(evidence);
        m_result.calendar_evidence.insert(m_result.calendar_evidence.end(), evidence.begin(), evidence.end());
    }

    m_result.days.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows[i];
        const Row *prev = i > 0 && m_rows[i - 1].instrument == row.instrument ? &m_rows[i - 1] : nullptr;
        const ExchangeDays &calendar = calendars[static_cast<std::size_t>(row.instrument)];
        const bool index = m_result.instruments[static_cast<std::size_t>(row.instrument)].index;
        PriceDay day;
        day.ymd = row.ymd;
        day.close = row.close;
        day.instrument = row.instrument;
        day.line = row.line;
        const bool hasPrevClose = row.has_preclose || (prev && prev->has_close);
        const double prevClose = row.has_preclose ? row.preclose : prev && prev->has_close ? prev->close : 0;

        if (!row.cut.empty()) {
            day.reason = row.cut;
        } else if (row.halted) {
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
                         (prev->cut.empty() ? " 行）没有收盘价" : " 行）不完整") + "，无法算出这一天的涨跌。";
        } else if (const auto gap = DayNumber(row.ymd) - DayNumber(prev->ymd);
                   row.ymd > ExchangeDays::TableLast() && gap > kMaxGapDays) {
            day.reason = "与文件中的前一行（" + DateText(prev->ymd) + "）相隔 " + std::to_string(gap) +
                         " 天，比任何节假日都长：中间缺少行情，无法算出这一天的涨跌。";
        } else if (const int missing = calendar.FirstMissingTradingDay(prev->ymd, row.ymd); missing != 0) {
            const bool known = missing <= ExchangeDays::TableLast();
            day.reason = "文件中没有 " + DateText(missing) + " 的行情，而" +
                         (known ? std::string("交易所那天开市：") : std::string("那天不在节假日前后：")) +
                         (index || !known ? "可能缺了一行" : "可能停牌，也可能是文件缺了一行") +
                         "，无法算出这一天的涨跌。";
        } else if (const int unsure = calendar.FirstUncertainDay(prev->ymd, row.ymd); unsure != 0) {
            day.reason = "文件中没有 " + DateText(unsure) + " 的行情。那天" + calendar.Reason(unsure) +
                         "也可能是文件缺了一行：前一交易日无法确定，这一天的涨跌不填。";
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
            JudgeComputed(day, m_result.instruments[static_cast<std::size_t>(row.instrument)].target,
                          m_result.adjustment);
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
    // Yahoo's adjusted close is adjusted for dividends and splits; a file's name may say the rest.
    if (m_columns.close_adjusted)
        m_result.adjustment = PriceAdjustment::Adjusted;
    NoteAdjustment(m_file_name);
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
        return date.GetYmd();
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

PriceFileResult ReadPriceText(std::string_view bytes, std::string_view fileName, const ExchangeDays &calendar)
{
    if (bytes.size() > kMaxPriceFileBytes)
        return SheetError(PriceSheetStatus::TooLarge);
    PriceSheet sheet;
    const PriceSheetStatus status = LooksLikeZip(bytes)       ? ReadXlsxSheet(bytes, sheet)
                                    : LooksLikeOleFile(bytes) ? ReadXlsSheet(bytes, sheet)
                                                              : ReadTextSheet(bytes, sheet);
    if (status != PriceSheetStatus::Ok)
        return SheetError(status);
    return SheetReading(sheet, fileName, calendar).Read();
}

PriceFileResult ReadPriceFile(const std::string &path)
{
    return ReadPriceFile(path, ExchangeDays::Table());
}

PriceFileResult ReadPriceFile(const std::string &path, const ExchangeDays &calendar)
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
    return ReadPriceText(bytes, path, calendar);
}

void ApplyTarget(PriceFileResult &result, int instrument, const std::string &target)
{
    if (instrument < 0 || static_cast<std::size_t>(instrument) >= result.instruments.size())
        return;
    result.instruments[static_cast<std::size_t>(instrument)].target = target;
    for (PriceDay &day : result.days)
        if (day.instrument == instrument && day.has_computed)
            JudgeComputed(day, target, result.adjustment);
}

void SetAdjusted(PriceFileResult &result, bool adjusted)
{
    result.adjustment = adjusted ? PriceAdjustment::Adjusted : PriceAdjustment::Unadjusted;
    for (PriceDay &day : result.days)
        if (day.has_computed)
            JudgeComputed(day, result.instruments[static_cast<std::size_t>(day.instrument)].target, result.adjustment);
}

bool AwaitsAdjusted(const PriceFileResult &result)
{
    return std::any_of(result.days.begin(), result.days.end(),
                       [](const PriceDay &d) { return d.state == PriceDayState::FromCloses; });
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
    return PriceFileErrorText(result.error) + PriceFileErrorPlace(result);
}

std::string PriceFileErrorPlace(const PriceFileResult &result)
{
    if (result.error == PriceFileError::None || result.error_line <= 0)
        return {};
    std::string text = "问题在第 " + std::to_string(result.error_line) + " 行";
    if (!result.error_column.empty())
        text += "“" + result.error_column + "”一栏";
    if (!result.error_cell.empty())
        text += "：“" + result.error_cell + "”";
    return text + "。";
}

} // namespace tanvel
