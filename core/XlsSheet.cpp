#include "XlsSheet.h"

#include <freexl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <charconv>
#include <string>

namespace tanvel {

namespace {

constexpr unsigned kMaxColumns = 256;

// libfreexl reads only from a path: the bytes go into an anonymous in-memory file, named by its
// descriptor, so nothing is written to disk and a workbook read from memory needs no temporary file.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes)
        : m_fd(memfd_create("tanvel-workbook", MFD_CLOEXEC))
    {
        std::size_t done = 0;
        while (m_fd >= 0 && done < bytes.size()) {
            const ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) {
                close(m_fd);
                m_fd = -1;
            } else {
                done += static_cast<std::size_t>(n);
            }
        }
    }
    ~MemoryFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    bool ok() const { return m_fd >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd;
};

class Workbook {
public:
    explicit Workbook(const std::string &path) { m_ok = freexl_open(path.c_str(), &m_handle) == FREEXL_OK; }
    ~Workbook() { freexl_close(m_handle); }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    bool ok() const { return m_ok; }
    const void *handle() const { return m_handle; }

private:
    const void *m_handle = nullptr;
    bool m_ok = false;
};

std::string NumberText(double value)
{
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

} // namespace

bool LooksLikeOleFile(std::string_view bytes)
{
    return bytes.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

PriceSheetStatus ReadXlsSheet(std::string_view bytes, PriceSheet &sheet)
{
    sheet.rows.clear();
    const MemoryFile file(bytes);
    if (!file.ok())
        return PriceSheetStatus::Damaged;
    const Workbook book(file.path());
    unsigned info = 0;
    if (!book.ok() || freexl_get_info(book.handle(), FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK ||
        info == FREEXL_BIFF_OBFUSCATED || freexl_select_active_worksheet(book.handle(), 0) != FREEXL_OK)
        return PriceSheetStatus::Damaged;
    unsigned rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(book.handle(), &rows, &columns) != FREEXL_OK)
        return PriceSheetStatus::Damaged;
    const unsigned width = columns < kMaxColumns ? columns : kMaxColumns;
    if (static_cast<std::size_t>(rows) * width > kMaxSheetCells)
        return PriceSheetStatus::TooLarge;
    for (unsigned r = 0; r < rows; ++r) {
        std::vector<std::string> cells(width);
        bool any = false;
        for (unsigned short c = 0; c < width; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(book.handle(), r, c, &value) != FREEXL_OK)
                continue;
            std::string &cell = cells[c];
            switch (value.type) {
            case FREEXL_CELL_INT:
                cell = std::to_string(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell = NumberText(value.value.double_value);
                break;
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
            any = any || !cell.empty();
        }
        if (any) {
            while (!cells.empty() && cells.back().empty())
                cells.pop_back();
            sheet.rows.push_back({static_cast<int>(r) + 1, std::move(cells)});
        }
    }
    return PriceSheetStatus::Ok;
}

} // namespace tanvel
