/*
 * Builds the history list's texts. ParseColumns splits a "title,width;…" string into titles and
 * pixel widths. HistoryRowTexts turns one saved record into the list's first eight cells, with
 * leading spaces as the list shows them.
 */
#include "casting/HistoryListText.h"

namespace tanvel {

std::vector<ListColumn> ParseColumns(std::string_view text)
{
    std::vector<ListColumn> columns;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos)
            break;
        // A last pair without ";" reads its width up to the end, so "结果,70" gives 70 and the loop
        // then stops.
        std::size_t semicolon = text.find(';', comma + 1);
        if (semicolon == std::string_view::npos)
            semicolon = text.size();
        ListColumn c;
        // The title is every byte from the previous ";" (or the start) up to the comma, spaces
        // included.
        c.title = std::string(text.substr(pos, comma - pos));
        // A decimal integer as atoi reads it: digits up to the first other character.
        for (std::size_t i = comma + 1; i < semicolon && text[i] >= '0' && text[i] <= '9' && c.width < 100000; ++i)
            c.width = c.width * 10 + (text[i] - '0');
        columns.push_back(std::move(c));
        if (semicolon >= text.size())
            break;
        pos = semicolon + 1;
    }
    return columns;
}

std::array<std::string, 8> HistoryRowTexts(const HistoryRecord &r)
{
    // Month and day are written without zero padding, so 4 October 2011 is "2011-10-4".
    const COleDateTime &d = r.obj_date;
    return {
        "  " + std::to_string(r.order),
        "  " + std::to_string(d.GetYear()) + "-" + std::to_string(d.GetMonth()) + "-" + std::to_string(d.GetDay()),
        " " + r.zhu_gua,
        " " + r.yao,
        " " + r.hu_gua,
        " " + r.bian_gua,
        r.make_gua_way,
        r.peihe_way,
    };
}

} // namespace tanvel
