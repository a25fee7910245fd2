#pragma once

// The inside of XlsSheet: libfreexl, and the short-lived process that reads a workbook with it.
// libfreexl trusts the lengths a file gives and reads past its buffers on crafted files, and loops
// forever on some damaged ones, so it runs in a process of its own: a fault there costs the import,
// never the program. On Linux that process is a fork; Windows has none, and starts the small
// program tanvel-xls beside the running one instead.

#include "base/LazyLibrary.h"
#include "base/LibraryNames.h"

#include <freexl.h>

#include <string>
#include <string_view>

namespace tanvel {

struct Libfreexl {
    LazyLibrary library{kFreexlLibrary};
    TANVEL_LAZY_FUNCTION(library, freexl_open);
    TANVEL_LAZY_FUNCTION(library, freexl_get_info);
    TANVEL_LAZY_FUNCTION(library, freexl_select_active_worksheet);
    TANVEL_LAZY_FUNCTION(library, freexl_worksheet_dimensions);
    TANVEL_LAZY_FUNCTION(library, freexl_get_cell_value);
    TANVEL_LAZY_FUNCTION(library, freexl_close);
};

// Exit codes of the reading process.
enum XlsReply : int { kXlsRead = 0, kXlsDamaged = 2, kXlsTooLarge = 3 };

// The reading process's reply is never larger than this.
inline constexpr std::size_t kMaxXlsReplyBytes = 64 * 1024 * 1024;

// In the reading process: the first sheet of the workbook at path, row by row, as (line, cell
// count, cells as length and bytes), written to the file descriptor fd. Returns the exit code.
int WriteFirstSheet(const Libfreexl &x, const std::string &path, int fd);

// Runs WriteFirstSheet over the bytes in a process of its own, for at most `seconds`. False when
// the process could not start, crashed, or took too long; otherwise its exit code and reply.
bool RunReadingProcess(const Libfreexl &x, std::string_view bytes, int seconds, int &exitCode, std::string &reply);

} // namespace tanvel
