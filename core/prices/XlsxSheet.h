#pragma once

// The first sheet of an Excel workbook (.xlsx, Office Open XML): a zip archive of XML parts, read
// with libzip from memory and parsed with expat. Shared and inline strings become their text,
// numbers keep their digits, and a number shown as a date (by its cell style) becomes
// yyyy-mm-dd. Damaged, encrypted or oversized archives give Damaged; nothing outside the bytes is read.

#include "prices/PriceSheet.h"

#include <string_view>

namespace tanvel {

PriceSheetStatus ReadXlsxSheet(std::string_view bytes, PriceSheet &sheet);

// A zip archive's signature (also that of other zip files, which then read as damaged workbooks).
bool LooksLikeZip(std::string_view bytes);

} // namespace tanvel
