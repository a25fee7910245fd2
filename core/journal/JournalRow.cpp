/*
 * Turns saved predictions into what the journal lists and exports: the target a prediction names,
 * its date, its ratings, its outcome as text and where the outcome came from, plus a CSV of every
 * row. JournalEntries keeps only rows with a change or a halt, which is what the statistics read.
 * ParseOutcomeText goes the other way: it folds text typed with a Chinese input method to ASCII,
 * then lets std::from_chars accept only a plain fixed-point number inside the outcome limits.
 */
#include "journal/JournalRow.h"

#include "casting/CGuaEngine.h"
#include "casting/TextCatalogue.h"

#include <charconv>
#include <string_view>
#include <utility>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace tanvel {

namespace {

// A field quoted when it holds a separator, a quote or a line break; quotes doubled inside.
std::string CsvField(const std::string &text)
{
    // Text with none of these characters is returned unquoted; otherwise, for example, a"b becomes
    // "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// What a Chinese input method types for a number, as plain ASCII: full-width digits and signs,
// the minus sign, the ideographic full stop for a decimal point, the ideographic space.
std::string AsciiNumberText(const std::string &text)
{
    // ＋ － − ﹣ ． 。 ％ ﹪ and the ideographic space.
    static constexpr std::pair<std::string_view, char> kWide[] = {
        {"\uFF0B", '+'}, {"\uFF0D", '-'}, {"\u2212", '-'}, {"\uFE63", '-'}, {"\uFF0E", '.'},
        {"\u3002", '.'}, {"\uFF05", '%'}, {"\uFE6A", '%'}, {"\u3000", ' '},
    };
    static constexpr std::string_view kWideZero = "\uFF10"; // ０ … ９ follow it
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = std::string_view(text).substr(i);
        // A full-width digit is three UTF-8 bytes whose first two match the full-width zero's, and
        // whose third runs from 0x90 to 0x99 in digit order, so its offset from 0x90 is the digit.
        if (rest.size() >= 3 && rest.compare(0, 2, kWideZero.substr(0, 2)) == 0 &&
            static_cast<unsigned char>(rest[2]) >= 0x90 && static_cast<unsigned char>(rest[2]) <= 0x99) {
            out += static_cast<char>('0' + (static_cast<unsigned char>(rest[2]) - 0x90));
            i += 3;
            continue;
        }
        bool mapped = false;
        for (const auto &[wide, ascii] : kWide) {
            if (rest.substr(0, wide.size()) == wide) {
                out += ascii;
                i += wide.size();
                mapped = true;
                break;
            }
        }
        // Anything unmatched is copied one byte at a time, so other multibyte characters pass
        // through unchanged.
        if (!mapped)
            out += text[i++];
    }
    return out;
}

std::string Trimmed(const std::string &text)
{
    // Only spaces and tabs are trimmed, and a text of nothing but blanks yields empty;
    // ParseOutcomeText calls this after the ideographic space has already become ' '.
    const std::size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    const std::size_t b = text.find_last_not_of(" \t");
    return text.substr(a, b - a + 1);
}

} // namespace

std::array<int, 3> RecordRatings(const HistoryRecord &record)
{
    return TextCatalogue::Ratings(CGuaEngine::HexagramNumber(record.m_top_gua, record.m_bottom_gua),
                                  record.m_change_yao);
}

std::string PredictionTarget(const HistoryRecord &record)
{
    return PredictionTarget(std::string_view(record.peihe_way));
}

std::string PredictionTarget(std::string_view combination)
{
    // A combination that does not start with the prefix names the market, returned as empty.
    if (combination.substr(0, kStockPrefix.size()) == kStockPrefix)
        return std::string(combination.substr(kStockPrefix.size()));
    return {};
}

int RecordYmd(const HistoryRecord &record)
{
    return record.obj_date.GetYmd();
}

std::vector<JournalEntry> JournalEntries(const std::vector<JournalRow> &rows)
{
    std::vector<JournalEntry> entries;
    entries.reserve(rows.size());
    // A halted row enters with change 0 and suspended set (from !has_outcome), so the statistics
    // can count it apart; rows with neither an outcome nor a halt are skipped.
    for (const JournalRow &row : rows)
        if (row.has_outcome || row.suspended)
            entries.push_back({RecordYmd(row.record), RecordRatings(row.record), row.has_outcome ? row.change : 0.0,
                               PredictionTarget(row.record), !row.has_outcome, row.id});
    return entries;
}

std::string ChangeText(double change)
{
    char text[32];
    // Example: -0.004 prints as "-0.00%" and is shown as "0.00%".
    std::snprintf(text, sizeof text, "%+.2f%%", change);
    // Two decimals of a tiny loss round to zero: no sign for nothing.
    return std::string_view(text) == "-0.00%" || std::string_view(text) == "+0.00%" ? "0.00%" : text;
}

std::string OutcomeText(const JournalRow &row)
{
    if (row.has_outcome)
        return ChangeText(row.change);
    return row.suspended ? kSuspendedText : "";
}

std::string OutcomeSourceText(const JournalRow &row)
{
    if (!row.has_outcome && !row.suspended)
        return {};
    if (row.has_outcome && row.by_hand)
        return "手工填写";
    return row.source.empty() ? "行情文件" : row.source;
}

std::string JournalCsv(const std::vector<JournalRow> &rows)
{
    std::string out = "\xEF\xBB\xBF";
    out += "序号,日期,主卦,动爻,互卦,变卦,起卦方式,配合方式,股票代码,涨势,获利,风险,实际涨跌幅(%),停牌,结果来源\r\n";
    for (const JournalRow &row : rows) {
        const HistoryRecord &r = row.record;
        const std::array<int, 3> scores = RecordRatings(r);
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", r.obj_date.GetYear(), r.obj_date.GetMonth(),
                      r.obj_date.GetDay());
        std::string line = std::to_string(r.order) + ',' + date;
        for (const std::string *text : {&r.zhu_gua, &r.yao, &r.hu_gua, &r.bian_gua, &r.make_gua_way, &r.peihe_way})
            line += ',' + CsvField(*text);
        line += ',' + CsvField(PredictionTarget(r));
        for (int s : scores)
            line += ',' + std::to_string(s);
        // Without an outcome the change column stays empty, and the halt column reads 是 only for a
        // halted row that has no change.
        char change[32] = "";
        if (row.has_outcome)
            std::snprintf(change, sizeof change, "%.2f", row.change);
        line += ',' + std::string(change) + (!row.has_outcome && row.suspended ? ",是," : ",,") +
                CsvField(OutcomeSourceText(row));
        out += line + "\r\n";
    }
    return out;
}

bool ParseOutcomeText(const std::string &text, double &change)
{
    std::string s = Trimmed(AsciiNumberText(text));
    // A trailing percent sign is optional and may follow spaces, which the second trim removes:
    // "－３．１％" becomes "-3.1%", then "-3.1".
    if (!s.empty() && s.back() == '%')
        s = Trimmed(s.substr(0, s.size() - 1));
    // One leading plus is dropped because from_chars accepts only a minus; a second sign after it
    // is refused.
    if (!s.empty() && s.front() == '+') {
        s.erase(0, 1);
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) // "+-1"
            return false;
    }
    // A space left behind by a dropped plus, as in "+ 1", is refused rather than trimmed.
    if (s.empty() || s.front() == ' ')
        return false;
    double value = 0;
    const char *end = s.data() + s.size();
    // The fixed format refuses exponents, and p must reach the end, so trailing text such as
    // "1.2x" fails; the limits themselves, -100 and 1000, are accepted.
    const auto [p, ec] = std::from_chars(s.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc() || p != end || !std::isfinite(value) || value < kMinOutcome || value > kMaxOutcome)
        return false;
    change = value;
    return true;
}

} // namespace tanvel
