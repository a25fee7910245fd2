#include "prices/XlsSheet.h"

#include "base/LazyLibrary.h"

#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <string>

namespace tanvel {

namespace {

constexpr unsigned kMaxColumns = 256;
// libfreexl loops forever on some damaged files; a real one takes under a second a megabyte.
constexpr int kReadSeconds = 5;
constexpr int kReadSecondsPerMegabyte = 1;
constexpr std::size_t kMaxReplyBytes = 64 * 1024 * 1024;

// libfreexl, loaded with the first binary workbook, in the program before the reading process
// forks: loading a library in a child of a program with threads could hang.
struct Libfreexl {
    LazyLibrary library{"libfreexl.so.1"};
    TANVEL_LAZY_FUNCTION(library, freexl_open);
    TANVEL_LAZY_FUNCTION(library, freexl_get_info);
    TANVEL_LAZY_FUNCTION(library, freexl_select_active_worksheet);
    TANVEL_LAZY_FUNCTION(library, freexl_worksheet_dimensions);
    TANVEL_LAZY_FUNCTION(library, freexl_get_cell_value);
    TANVEL_LAZY_FUNCTION(library, freexl_close);
};

// Exit codes of the reading process.
enum Reply : int { kRead = 0, kDamaged = 2, kTooLarge = 3 };

// An anonymous in-memory file holding the bytes: libfreexl reads only from a path, and this one
// (/proc/self/fd/N) needs nothing written to disk.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes)
        : m_fd(memfd_create("tanvel-workbook", MFD_CLOEXEC))
    {
        std::size_t done = 0;
        while (m_fd >= 0 && done < bytes.size()) {
            const ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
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

std::string NumberText(double value)
{
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

void PutNumber(std::string &out, std::uint32_t n)
{
    out.append(reinterpret_cast<const char *>(&n), sizeof n);
}

bool WriteAll(int fd, const std::string &data)
{
    std::size_t done = 0;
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

// In the reading process: the first sheet, row by row, as (line, cell count, cells as length and
// bytes), written to fd. Returns the exit code.
int ReadInChild(const Libfreexl &x, const std::string &path, int fd)
{
    const void *book = nullptr;
    const bool opened = x.freexl_open(path.c_str(), &book) == FREEXL_OK;
    unsigned info = 0;
    unsigned rows = 0;
    unsigned short columns = 0;
    if (!opened || x.freexl_get_info(book, FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK || info == FREEXL_BIFF_OBFUSCATED ||
        x.freexl_select_active_worksheet(book, 0) != FREEXL_OK ||
        x.freexl_worksheet_dimensions(book, &rows, &columns) != FREEXL_OK)
        return kDamaged;
    const unsigned width = columns < kMaxColumns ? columns : kMaxColumns;
    if (static_cast<std::size_t>(rows) * width > kMaxSheetCells)
        return kTooLarge;
    std::string out;
    for (unsigned r = 0; r < rows; ++r) {
        std::vector<std::string> cells(width);
        std::size_t used = 0;
        for (unsigned short c = 0; c < width; ++c) {
            FreeXL_CellValue value;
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
        if (out.size() > kMaxReplyBytes)
            return kTooLarge;
    }
    x.freexl_close(book);
    return WriteAll(fd, out) ? kRead : kDamaged;
}

// The reading process's reply, read until it closes its end, it takes too long or says too much.
bool ReadReply(int fd, int seconds, std::string &reply)
{
    char buffer[64 * 1024];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, seconds * 1000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        reply.append(buffer, static_cast<std::size_t>(n));
        if (reply.size() > kMaxReplyBytes + 1024)
            return false;
    }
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
        if (!TakeNumber(s, line) || !TakeNumber(s, count) || count > kMaxColumns || (cells += count) > kMaxSheetCells)
            return false;
        PriceSheetRow row{static_cast<int>(line), {}};
        row.cells.reserve(count);
        for (std::uint32_t c = 0; c < count; ++c) {
            std::uint32_t size = 0;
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

bool LooksLikeOleFile(std::string_view bytes)
{
    return bytes.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

PriceSheetStatus ReadXlsSheet(std::string_view bytes, PriceSheet &sheet)
{
    sheet.rows.clear();
    const Libfreexl *freexl = LoadedFunctions<Libfreexl>();
    if (!freexl)
        return PriceSheetStatus::NoReader;
    // libfreexl trusts the lengths a file gives and reads past its buffers on crafted files, so
    // it runs in a process of its own: a fault there costs the import, never the program.
    const MemoryFile file(bytes);
    int pipeFds[2];
    if (!file.ok() || pipe2(pipeFds, O_CLOEXEC) != 0)
        return PriceSheetStatus::Damaged;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        prctl(PR_SET_DUMPABLE, 0); // a fault here leaves no core file and wakes no crash reporter
        int code = kDamaged;
        try {
            code = ReadInChild(*freexl, file.path(), pipeFds[1]);
        } catch (...) {
        }
        _exit(code);
    }
    close(pipeFds[1]);
    std::string reply;
    const int seconds = kReadSeconds + kReadSecondsPerMegabyte * static_cast<int>(bytes.size() >> 20);
    const bool replied = child > 0 && ReadReply(pipeFds[0], seconds, reply);
    close(pipeFds[0]);
    if (child < 0)
        return PriceSheetStatus::Damaged;
    if (!replied)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!replied || !WIFEXITED(status))
        return PriceSheetStatus::Damaged;
    if (WEXITSTATUS(status) == kTooLarge)
        return PriceSheetStatus::TooLarge;
    if (WEXITSTATUS(status) != kRead || !ParseReply(reply, sheet)) {
        sheet.rows.clear();
        return PriceSheetStatus::Damaged;
    }
    return PriceSheetStatus::Ok;
}

} // namespace tanvel
