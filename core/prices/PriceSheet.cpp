/*
 * Turns the bytes of a text price file into rows of UTF-8 cells. ReadTextSheet strips a byte-order
 * mark and trailing DOS end marks, refuses control bytes, and decodes GBK when the bytes are not
 * valid UTF-8. It then cuts the text into numbered lines. The separator is chosen once, from the
 * first early line whose split yields complete price columns, and every line is then split with it
 * by the helpers above.
 */
#include "prices/PriceSheet.h"

#include "base/GbkText.h"
#include "prices/PriceColumns.h"

namespace tanvel {

namespace {

// Checks only the lead-byte ranges and that each lead is followed by the right number of 10xxxxxx
// continuation bytes; any other lead, such as 0x80 to 0xC1 or above 0xF4, fails at once.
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
        // A sequence cut off by the end fails: a three-byte lead at the second-to-last byte leaves
        // size - i = 2, which is not more than 2.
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
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        // DEL (0x7F) counts as a control byte too; bytes from 0x80 up pass, so both GBK and UTF-8
        // text get through here.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F)
            return true;
    }
    return false;
}

// One line split at the separator; double quotes group a field and "" is a quote inside one.
std::vector<std::string> SplitQuoted(std::string_view line, char sep)
{
    // Starts with one field, so an empty line gives a single empty cell and a trailing separator
    // gives an empty last cell.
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
            // A quote opens a group anywhere in a field and is itself dropped: "1,234",5 split at
            // commas gives 1,234 and 5.
            quoted = true;
        } else if (c == sep) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

char Separator(std::string_view line)
{
    // The order decides mixed lines: a tab-separated line whose numbers hold commas, such as
    // 1,234, is split at tabs.
    for (char sep : {'\t', ',', ';'})
        if (line.find(sep) != std::string_view::npos)
            return sep;
    return ' ';
}

std::vector<std::string> Split(std::string_view line, char sep)
{
    // Space-separated lines know no quotes; tabs count as blanks too, and leading or trailing
    // blanks make no empty field.
    if (sep != ' ')
        return SplitQuoted(line, sep);
    std::vector<std::string> fields; // runs of blanks separate
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            fields.emplace_back(line.substr(start, i - start));
    }
    return fields;
}

} // namespace

PriceSheetStatus ReadTextSheet(std::string_view bytes, PriceSheet &sheet)
{
    sheet.rows.clear();
    // Dropped so that the first header cell does not start with the mark.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    while (!bytes.empty() && bytes.back() == '\x1A') // the end-of-file mark of old DOS programs
        bytes.remove_suffix(1);
    if (LooksBinary(bytes))
        return PriceSheetStatus::Binary;
    // GBK decoding is used only when the UTF-8 check fails, so pure ASCII is taken as it is.
    const std::string text = IsUtf8(bytes) ? std::string(bytes) : GbkToUtf8(bytes);

    // Lines end in LF, CRLF or a lone CR; a form feed (a page break in printed exports) also ends one.
    struct Line {
        int number;
        std::string_view text;
        bool ended;
    };
    // The views point into text and must not outlive it; Split copies them into strings before the
    // function returns.
    std::vector<Line> lines;
    int number = 1;
    std::size_t start = 0;
    // Running on to i == size treats the end as a line end, so a last line without one is kept,
    // with ended false.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? '\n' : text[i];
        if (c != '\n' && c != '\r' && c != '\f')
            continue;
        const std::string_view line(text.data() + start, i - start);
        // Blank or whitespace-only lines are left out but still counted, so the numbers keep
        // matching the file's lines.
        if (!TrimCell(line).empty())
            lines.push_back({number, line, !end});
        // CRLF counts as one end: skipping the LF keeps it from closing an empty line and
        // advancing the number twice.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (c != '\f')
            ++number;
        start = i + 1;
    }

    // When none of the first kHeaderSearchRows lines yields complete columns, comma is used for
    // every line.
    char sep = ',';
    for (std::size_t i = 0; i < lines.size() && i < kHeaderSearchRows; ++i) {
        const char s = Separator(lines[i].text);
        if (FindPriceColumns(Split(lines[i].text, s)).Complete()) {
            sep = s;
            break;
        }
    }
    sheet.text = true;
    sheet.rows.reserve(lines.size());
    // Title lines above the header are split with the header's separator too.
    for (const Line &line : lines)
        sheet.rows.push_back({line.number, Split(line.text, sep), line.ended});
    return PriceSheetStatus::Ok;
}

} // namespace tanvel
