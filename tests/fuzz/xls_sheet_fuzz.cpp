// Arbitrary bytes as a binary Excel workbook: libfreexl reads them in a process of its own (where
// its own faults on crafted files stay), and the first sheet is read as a price file. Whatever
// comes in: no crash or hang here, and the checks of price_file_checks.h.

#include "prices/XlsSheet.h"
#include "price_file_checks.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Every input is a compound file, so that the workbook reader, not the text reader, takes it.
    std::string bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes.append(reinterpret_cast<const char *>(data), size);
    if (size >= 8 && tanvel::LooksLikeOleFile(std::string_view(reinterpret_cast<const char *>(data), 8)))
        bytes.erase(0, 8);
    CheckPriceFile(tanvel::ReadPriceText(bytes));
    return 0;
}
