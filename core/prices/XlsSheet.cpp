/*
 * Reads the first sheet of a binary Excel workbook into a PriceSheet without running libfreexl in
 * this process. ReadXlsSheet hands the bytes to RunReadingProcess, whose child calls
 * WriteFirstSheet. That function packs every non-empty row as a 32-bit row number and a 32-bit
 * cell count, followed by each cell as a 32-bit length and its bytes, all in host byte order.
 * ParseReply unpacks the same layout back in the caller and refuses any reply that runs short or
 * exceeds the column and cell limits.
 */
#include "prices/XlsSheet.h"

#include "prices/XlsReading.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace tanvel {

namespace {

// Caps both the columns read from a sheet and the cell count a reply record may claim.
constexpr unsigned kMaxColumns = 256;
// libfreexl loops forever on some damaged files; a real one takes under a second a megabyte.
constexpr int kReadSeconds = 5;
// Added per whole megabyte: a 3.5 MB workbook gets 5 + 3 = 8 seconds.
constexpr int kReadSecondsPerMegabyte = 1;

std::string NumberText(double value)
{
    // The shortest text that reads back as the same double: 1700.5 gives 1700.5, and 46266.0 gives
    // 46266, a five-digit serial day for the date parser.
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

void PutNumber(std::string &out, std::uint32_t n)
{
    // Raw bytes in host order: writer and reader run on one machine, and TakeNumber copies them
    // back the same way.
    out.append(reinterpret_cast<const char *>(&n), sizeof n);
}

bool WriteAll(int fd, const std::string &data)
{
    std::size_t done = 0;
    // A write may be partial or interrupted by a signal; the loop goes on until all is written or
    // write fails.
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool TakeNumber(std::string_view &s, std::uint32_t &n)
{
    if (s.size() < sizeof n)
        return false;
    std::memcpy(&n, s.data(), sizeof n);
    s.remove_prefix(sizeof n);
    return true;
}

bool ParseReply(std::string_view s, PriceSheet &sheet)
{
    std::size_t cells = 0;
    while (!s.empty()) {
        std::uint32_t line = 0, count = 0;
        // The cell total is summed over all rows, so many short rows cannot pass the sheet limit
        // any more than one long row can.
        if (!TakeNumber(s, line) || !TakeNumber(s, count) || count > kMaxColumns || (cells += count) > kMaxSheetCells)
            return false;
        // Rows arrive in sheet order with their 1-based sheet row; ended keeps its default.
        PriceSheetRow row{static_cast<int>(line), {}};
        row.cells.reserve(count);
        for (std::uint32_t c = 0; c < count; ++c) {
            std::uint32_t size = 0;
            // A length beyond what remains means a cut or damaged reply.
            if (!TakeNumber(s, size) || size > s.size())
                return false;
            row.cells.emplace_back(s.substr(0, size));
            s.remove_prefix(size);
        }
        sheet.rows.push_back(std::move(row));
    }
    return true;
}

} // namespace

int WriteFirstSheet(const Libfreexl &x, const std::string &path, int fd)
{
    const void *book = nullptr;
    const bool opened = x.freexl_open(path.c_str(), &book) == FREEXL_OK;
    unsigned info = 0;
    unsigned rows = 0;
    unsigned short columns = 0;
    if (!opened || x.freexl_get_info(book, FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK || info == FREEXL_BIFF_OBFUSCATED ||
        x.freexl_select_active_worksheet(book, 0) != FREEXL_OK ||
        x.freexl_worksheet_dimensions(book, &rows, &columns) != FREEXL_OK)
        return kXlsDamaged;
    const unsigned width = columns < kMaxColumns ? columns : kMaxColumns;
    // Checked from the dimensions before any cell is read: 10,000 rows by 256 columns is 2,560,000
    // cells, which is beyond the limit.
    if (static_cast<std::size_t>(rows) * width > kMaxSheetCells)
        return kXlsTooLarge;
    std::string out;
    for (unsigned r = 0; r < rows; ++r) {
        std::vector<std::string> cells(width);
        std::size_t used = 0;
        for (unsigned short c = 0; c < width; ++c) {
            FreeXL_CellValue value;
            // A cell libfreexl cannot give stays empty rather than failing the row.
            if (x.freexl_get_cell_value(book, r, c, &value) != FREEXL_OK)
                continue;
            std::string &cell = cells[c];
            switch (value.type) {
            case FREEXL_CELL_INT:
                cell = std::to_string(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell = NumberText(value.value.double_value);
                break;
            // Text, shared-string, date and time cells are all passed on as the text libfreexl
            // gives for them.
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (value.value.text_value)
                    cell = value.value.text_value;
                break;
            default:
                break;
            }
            // used ends one past the last non-empty cell, so trailing empty cells are not sent. A
            // row with none is skipped, yet later rows keep their true numbers from r + 1.
            if (!cell.empty())
                used = c + 1u;
        }
        if (used == 0)
            continue;
        PutNumber(out, r + 1);
        PutNumber(out, static_cast<std::uint32_t>(used));
        for (std::size_t c = 0; c < used; ++c) {
            PutNumber(out, static_cast<std::uint32_t>(cells[c].size()));
            out += cells[c];
        }
        // Checked after each row, so the reply is refused as soon as it passes the limit.
        if (out.size() > kMaxXlsReplyBytes)
            return kXlsTooLarge;
    }
    x.freexl_close(book);
    // The whole reply is written at once at the end, so a sheet refused midway sends nothing.
    return WriteAll(fd, out) ? kXlsRead : kXlsDamaged;
}

bool LooksLikeOleFile(std::string_view bytes)
{
    // Fewer than eight bytes never match, since substr then yields a shorter view.
    return bytes.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

PriceSheetStatus ReadXlsSheet(std::string_view bytes, PriceSheet &sheet)
{
    sheet.rows.clear();
    const Libfreexl *freexl = LoadedFunctions<Libfreexl>();
    if (!freexl)
        return PriceSheetStatus::NoReader;
    const int seconds = kReadSeconds + kReadSecondsPerMegabyte * static_cast<int>(bytes.size() >> 20);
    int code = kXlsDamaged;
    std::string reply;
    // False covers a process that could not start, crashed or timed out; each of these reads as a
    // damaged workbook.
    if (!RunReadingProcess(*freexl, bytes, seconds, code, reply))
        return PriceSheetStatus::Damaged;
    if (code == kXlsTooLarge)
        return PriceSheetStatus::TooLarge;
    // Rows are cleared so that a reply failing halfway leaves no partial sheet.
    if (code != kXlsRead || !ParseReply(reply, sheet)) {
        sheet.rows.clear();
        return PriceSheetStatus::Damaged;
    }
    return PriceSheetStatus::Ok;
}

} // namespace tanvel
