// Workbooks (.xlsx) over arbitrary contents. An input that starts as a zip archive is read as it
// is; any other is cut at "\n@@\n" into the XML of the workbook, its relationships, the shared
// strings, the styles and the sheet, and zipped here first, so that the fuzzer works on the XML
// rather than on compressed bytes and their checksums. Whatever comes in: no crash, rows in order,
// and the checks of price_file_checks.h.

#include "prices/XlsxSheet.h"
#include "price_file_checks.h"

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Zip(std::string_view input)
{
    static const char *const kParts[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                                         "xl/styles.xml", "xl/worksheets/sheet1.xml"};
    std::vector<std::string_view> texts;
    while (texts.size() + 1 < std::size(kParts)) {
        const std::size_t cut = input.find("\n@@\n");
        if (cut == std::string_view::npos)
            break;
        texts.push_back(input.substr(0, cut));
        input.remove_prefix(cut + 4);
    }
    texts.push_back(input);

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_keep(buffer);
    for (std::size_t i = 0; i < texts.size(); ++i)
        zip_file_add(archive, kParts[i], zip_source_buffer(archive, texts[i].data(), texts[i].size(), 0),
                     ZIP_FL_OVERWRITE);
    zip_close(archive);
    std::string bytes;
    zip_stat_t stat;
    if (zip_source_open(buffer) == 0) {
        zip_source_stat(buffer, &stat);
        bytes.resize(stat.size);
        bytes.resize(static_cast<std::size_t>(std::max<zip_int64_t>(0, zip_source_read(buffer, bytes.data(), bytes.size()))));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::string bytes = tanvel::LooksLikeZip(input) ? std::string(input) : Zip(input);
    tanvel::PriceSheet sheet;
    if (tanvel::ReadXlsxSheet(bytes, sheet) == tanvel::PriceSheetStatus::Ok) {
        int line = 0;
        for (const tanvel::PriceSheetRow &row : sheet.rows) {
            Require(row.line > line && !row.cells.empty() && row.cells.size() <= 256);
            line = row.line;
        }
    } else {
        Require(sheet.rows.empty());
    }
    if (tanvel::LooksLikeZip(bytes))
        CheckPriceFile(tanvel::ReadPriceText(bytes));
    return 0;
}
