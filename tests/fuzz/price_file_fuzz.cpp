// Arbitrary bytes as a price file, text or workbook, read as the import reads it: see
// price_file_checks.h for what must hold. The first bytes up to a line feed, when short, are taken
// as the file's name, so that names that carry a code are tried too.

#include "price_file_checks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::string_view name;
    if (const std::size_t nl = bytes.find('\n'); nl != std::string_view::npos && nl < 40 && bytes.substr(0, 1) == "@") {
        name = bytes.substr(1, nl - 1);
        bytes.remove_prefix(nl + 1);
    }
    CheckPriceFile(tanvel::ReadPriceText(bytes, name));
    return 0;
}
