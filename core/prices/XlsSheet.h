#pragma once

// The first sheet of a binary Excel workbook (.xls, BIFF in an OLE compound file), read with
// libfreexl in a short-lived process of its own. Texts come as UTF-8, numbers with their digits,
// date cells as yyyy-mm-dd. Damaged or password-protected workbooks give Damaged, and so does one
// whose reading crashes or takes too long.

#include "prices/PriceSheet.h"

#include <string_view>

namespace tanvel {

PriceSheetStatus ReadXlsSheet(std::string_view bytes, PriceSheet &sheet);

// The signature of an OLE compound file, the container of binary workbooks.
bool LooksLikeOleFile(std::string_view bytes);

} // namespace tanvel
