/*
 * Reads the first visible sheet of an .xlsx archive held in memory into PriceSheet rows.
 * ReadXlsxSheet opens the bytes with libzip and follows the package relationships to the workbook
 * part. From there it follows the workbook's own relationships to its first sheet, its shared
 * strings and its styles. Each part is streamed through ParsePart into one PartReader subclass.
 * The shared-string list and the per-style date flags must be read before the sheet, because
 * SheetReader only holds references to them and turns each cell into text as its end tag arrives.
 */
#include "prices/XlsxSheet.h"

#include "calendar/COleDateTime.h"
#include "base/LazyLibrary.h"
#include "base/LibraryNames.h"

#include <expat.h>
#include <zip.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <system_error>

namespace tanvel {

namespace {

// The count covers the unpacked bytes fed to expat, so a part of exactly this size still passes
// and one byte more fails the whole part.
constexpr std::size_t kMaxPartBytes = 64 * 1024 * 1024; // one XML part, unpacked: a zip bomb stops here
constexpr int kMaxColumns = 256;                          // price tables are narrow; cells beyond are dropped
// A row numbered above this is treated as having no usable number and follows the previous row.
constexpr int kMaxRow = 1048576;                          // Excel's last row

// The name without its namespace: the parser reports "namespace-uri local".
std::string_view Local(const XML_Char *name)
{
    // With ' ' as separator, expat reports a namespaced name as its URI, a space and the local
    // name, so the text after the last space is kept. A name with no namespace has no space and
    // comes back whole.
    const std::string_view s(name);
    const std::size_t space = s.rfind(' ');
    return space == std::string_view::npos ? s : s.substr(space + 1);
}

// Expat passes attributes as a null-terminated array of name and value pairs, hence the step of
// two. A missing attribute and an empty one both give an empty view, so callers cannot tell them
// apart.
std::string_view Attribute(const XML_Char **attributes, std::string_view local)
{
    for (int i = 0; attributes[i]; i += 2)
        if (Local(attributes[i]) == local)
            return attributes[i + 1];
    return {};
}

// One XML part, parsed as it is unpacked. Subclasses see elements by local name and text.
class PartReader {
public:
    virtual ~PartReader() = default;
    virtual void Start(std::string_view name, const XML_Char **attributes) = 0;
    virtual void End(std::string_view name) = 0;
    // Expat may split one run of character data over several calls, so readers append text rather
    // than assign it.
    virtual void Text(std::string_view) {}
};

// libzip, loaded with the first workbook read.
struct Libzip {
    // ReadXlsxSheet treats a null LoadedFunctions<Libzip>() as no reader being available and
    // checks this before any other use.
    LazyLibrary library{kZipLibrary};
    TANVEL_LAZY_FUNCTION(library, zip_error_init);
    TANVEL_LAZY_FUNCTION(library, zip_error_fini);
    TANVEL_LAZY_FUNCTION(library, zip_source_buffer_create);
    TANVEL_LAZY_FUNCTION(library, zip_source_free);
    TANVEL_LAZY_FUNCTION(library, zip_open_from_source);
    TANVEL_LAZY_FUNCTION(library, zip_discard);
    TANVEL_LAZY_FUNCTION(library, zip_name_locate);
    TANVEL_LAZY_FUNCTION(library, zip_fopen_index);
    TANVEL_LAZY_FUNCTION(library, zip_fread);
    TANVEL_LAZY_FUNCTION(library, zip_fclose);
};

struct ZipDeleter {
    // An Archive is only created after ReadXlsxSheet has found the functions loaded, so this call
    // does not need its own check.
    void operator()(zip_t *archive) const { LoadedFunctions<Libzip>()->zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipDeleter>;

struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// False when the part is missing, damaged, too large or not well-formed XML.
bool ParsePart(zip_t *archive, const std::string &name, PartReader &reader)
{
    // Dereferenced without a check, because ParsePart runs only after ReadXlsxSheet has found the
    // library loaded.
    const Libzip &zip = *LoadedFunctions<Libzip>();
    // ZIP_FL_NOCASE makes the lookup ignore case, so a relationship naming a part with other
    // capitals still finds it.
    const zip_int64_t index = zip.zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return false;
    zip_file_t *file = zip.zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        return false;
    // The namespace-aware parser with a space separator produces the "uri local" names that Local
    // expects.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser(XML_ParserCreateNS(nullptr, ' '));
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(
        parser.get(),
        [](void *data, const XML_Char *element, const XML_Char **attributes) {
            static_cast<PartReader *>(data)->Start(Local(element), attributes);
        },
        [](void *data, const XML_Char *element) { static_cast<PartReader *>(data)->End(Local(element)); });
    XML_SetCharacterDataHandler(parser.get(), [](void *data, const XML_Char *text, int length) {
        static_cast<PartReader *>(data)->Text(std::string_view(text, static_cast<std::size_t>(length)));
    });
    // The part is parsed chunk by chunk as it is unpacked, so it never sits in memory whole. The
    // size cap is checked before each chunk reaches expat.
    char buffer[64 * 1024];
    std::size_t total = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip.zip_fread(file, buffer, sizeof buffer);
        if (n < 0 || (total += static_cast<std::size_t>(n)) > kMaxPartBytes) {
            ok = false;
            break;
        }
        // The last call, with n == 0, tells expat the document is complete, and that is where an
        // unclosed element is reported.
        if (XML_Parse(parser.get(), buffer, static_cast<int>(n), n == 0) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
    }
    // The zip file is closed on every path, while the parser is freed by its unique_ptr.
    zip.zip_fclose(file);
    return ok;
}

// The folder of a part ("xl/workbook.xml" → "xl/") and a relationship's target resolved against it.
std::string Resolve(const std::string &base, std::string_view target)
{
    // A leading slash makes the target relative to the package root, and zip names carry no
    // leading slash, so "/xl/styles.xml" gives "xl/styles.xml".
    if (!target.empty() && target.front() == '/')
        return std::string(target.substr(1));
    // For a base with no folder, rfind gives npos and npos + 1 wraps to zero. So Resolve("",
    // "xl/workbook.xml") returns the target unchanged.
    std::string path = base.substr(0, base.rfind('/') + 1);
    while (target.substr(0, 3) == "../") {
        target.remove_prefix(3);
        // Each "../" drops the last folder by searching from just before the trailing slash. With
        // base "xl/worksheets/sheet1.xml" and target "../media/a.png", the folder "xl/worksheets/"
        // becomes "xl/" and the result is "xl/media/a.png". Starting from "xl/", the folder
        // becomes empty.
        const std::size_t slash = path.find_last_of('/', path.empty() ? 0 : path.size() - 2);
        path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    return path + std::string(target);
}

// A part's relationships live in a _rels folder beside it, so "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels".
std::string RelsOf(const std::string &part)
{
    const std::size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    return folder + "_rels/" + part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
}

class RelsReader : public PartReader {
public:
    struct Target {
        std::string path, type;
    };
    // Keyed by relationship id, and a repeated id keeps its last entry. Relationships with
    // TargetMode External are never stored, so no target outside the archive is followed.
    std::map<std::string, Target, std::less<>> by_id;

    void Start(std::string_view name, const XML_Char **a) override
    {
        if (name == "Relationship" && Attribute(a, "TargetMode") != "External")
            by_id[std::string(Attribute(a, "Id"))] = {std::string(Attribute(a, "Target")),
                                                      std::string(Attribute(a, "Type"))};
    }
    void End(std::string_view) override {}

    // The first target whose type ends in suffix ("/officeDocument", "/sharedStrings").
    std::string OfType(std::string_view suffix) const
    {
        // by_id is ordered by id string, so the first match is the one with the smallest id, not
        // the first in the file.
        for (const auto &[id, t] : by_id)
            if (t.type.size() >= suffix.size() && t.type.compare(t.type.size() - suffix.size(), suffix.size(), suffix) == 0)
                return t.path;
        return {};
    }
};

class WorkbookReader : public PartReader {
public:
    std::string first_sheet; // relationship id of the first visible sheet
    std::string any_sheet;   // of the first sheet, when every one is hidden
    // Set from workbookPr. When true, the sheet's serial day numbers count from 1904 and
    // SheetReader shifts them.
    bool date1904 = false;

    void Start(std::string_view name, const XML_Char **a) override
    {
        if (name == "workbookPr") {
            const std::string_view v = Attribute(a, "date1904");
            date1904 = v == "1" || v == "true";
        } else if (name == "sheet") {
            // In the file this attribute is r:id, and Local strips the namespace so "id" matches
            // it.
            const std::string_view id = Attribute(a, "id");
            if (any_sheet.empty())
                any_sheet = id;
            const std::string_view state = Attribute(a, "state");
            // A sheet with no state attribute counts as visible, since the empty view equals
            // neither hidden state.
            if (first_sheet.empty() && state != "hidden" && state != "veryHidden")
                first_sheet = id;
        }
    }
    void End(std::string_view) override {}
};

class SharedStringsReader : public PartReader {
public:
    // One entry per si element in file order, so a cell's index points straight into it. The text
    // of several t runs in one si is joined.
    std::vector<std::string> strings;

    void Start(std::string_view name, const XML_Char **) override
    {
        if (name == "si" && strings.size() < kMaxSheetCells)
            strings.emplace_back();
        else if (name == "rPh") // phonetic guide above the text, not part of it
            ++m_phonetic;
        else if (name == "t")
            m_in_text = true;
    }
    void End(std::string_view name) override
    {
        if (name == "rPh")
            --m_phonetic;
        else if (name == "t")
            m_in_text = false;
    }
    void Text(std::string_view text) override
    {
        // The emptiness check ignores any text met before the first si.
        if (m_in_text && m_phonetic == 0 && !strings.empty())
            strings.back() += text;
    }

private:
    bool m_in_text = false;
    // Depth of open rPh elements; t text inside them is parsed but not kept.
    int m_phonetic = 0;
};

// Number formats that show a date: the built-in ones (including those of the Chinese, Japanese and
// Korean editions, 27-36 and 50-58) and custom codes with a year or day part outside quotes and brackets.
bool IsDateFormat(int id, const std::string &code)
{
    // Built-in formats carry no formatCode in the file, so they are matched by id alone.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (code.empty())
        return false;
    // Quoted literals and bracketed parts are skipped, and a backslash skips the character it
    // escapes, so "[Red]" or "\d" never mark a date. For example, "0 \"days\"" has its d only
    // inside quotes and gives false, while "yyyy/mm/dd" gives true at its first y.
    bool quoted = false;
    int bracket = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\\')
            ++i;
        else if (c == '[')
            ++bracket;
        else if (c == ']')
            --bracket;
        else if (bracket == 0 && (c == 'y' || c == 'Y' || c == 'd' || c == 'D' || c == 'e'))
            return true;
    }
    return false;
}

class StylesReader : public PartReader {
public:
    // One flag per xf inside cellXfs, in file order, which is the index a cell's s attribute
    // refers to.
    std::vector<bool> date_style; // by cell style index

    void Start(std::string_view name, const XML_Char **a) override
    {
        if (name == "numFmt") {
            int id = 0;
            const std::string_view v = Attribute(a, "numFmtId");
            // An unparsable id stays 0, which is in none of the built-in date ranges.
            std::from_chars(v.data(), v.data() + v.size(), id);
            m_codes[id] = std::string(Attribute(a, "formatCode"));
        } else if (name == "cellXfs") {
            m_in_cell_xfs = true;
        } else if (name == "xf" && m_in_cell_xfs) {
            int id = 0;
            const std::string_view v = Attribute(a, "numFmtId");
            std::from_chars(v.data(), v.data() + v.size(), id);
            const auto it = m_codes.find(id);
            date_style.push_back(IsDateFormat(id, it == m_codes.end() ? std::string() : it->second));
        }
    }
    void End(std::string_view name) override
    {
        if (name == "cellXfs")
            m_in_cell_xfs = false;
    }

private:
    std::map<int, std::string> m_codes;
    bool m_in_cell_xfs = false;
};

class SheetReader : public PartReader {
public:
    // Set when the sheet would need more cell slots than kMaxSheetCells. ReadXlsxSheet then drops
    // every row and reports TooLarge.
    bool too_large = false;

    SheetReader(PriceSheet &sheet, const std::vector<std::string> &strings, const std::vector<bool> &dateStyle,
                bool date1904)
        : m_sheet(sheet), m_strings(strings), m_date_style(dateStyle), m_date1904(date1904)
    {
    }

    void Start(std::string_view name, const XML_Char **a) override
    {
        if (name == "row") {
            const int r = Number(Attribute(a, "r"));
            // A missing, unparsable, repeated or too-high number falls back to one past the
            // previous row. Rows r="3", then no r, then r="2" become rows 3, 4 and 5.
            m_row = r > m_row && r <= kMaxRow ? r : m_row + 1;
            // Cells in this row without an r attribute start at column A.
            m_column = -1;
            m_cells.clear();
        } else if (name == "c") {
            const std::string_view ref = Attribute(a, "r");
            int column = 0;
            std::size_t i = 0;
            // Only leading capital letters count, in base 26. "AB12" gives 1*26+2 = 28, so column
            // 27 counting from zero. The bound stops the sum from growing on a long run of
            // letters.
            for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && column <= 16384; ++i)
                column = column * 26 + (ref[i] - 'A' + 1);
            // A reference with no letters is unusable, so the cell takes the column after the
            // previous one.
            m_column = i > 0 ? column - 1 : m_column + 1;
            m_type = std::string(Attribute(a, "t"));
            const int style = Number(Attribute(a, "s"));
            // An absent style (Number gives -1) or an index past the styles read means the cell is
            // not a date.
            m_date = style >= 0 && static_cast<std::size_t>(style) < m_date_style.size() &&
                     m_date_style[static_cast<std::size_t>(style)];
            m_value.clear();
        } else if (name == "v" || (name == "t" && m_in_inline)) {
            m_in_value = true;
        } else if (name == "is") {
            m_in_inline = true;
        } else if (name == "rPh") {
            ++m_phonetic;
        }
    }

    void End(std::string_view name) override
    {
        if (name == "v" || name == "t") {
            m_in_value = false;
        } else if (name == "is") {
            m_in_inline = false;
        } else if (name == "rPh") {
            --m_phonetic;
        } else if (name == "c") {
            // Empty cells and cells beyond kMaxColumns are dropped. A second cell written to the
            // same column replaces the first.
            if (m_column >= 0 && m_column < kMaxColumns && !m_value.empty()) {
                if (m_cells.size() <= static_cast<std::size_t>(m_column)) {
                    // m_slots counts every slot across all rows, gaps included. A first cell in
                    // column J of an empty row adds ten.
                    m_slots += static_cast<std::size_t>(m_column) + 1 - m_cells.size();
                    if (m_slots > kMaxSheetCells) {
                        too_large = true;
                        // The cell is left unstored; once parsing ends, too_large decides the
                        // result.
                        return;
                    }
                    m_cells.resize(static_cast<std::size_t>(m_column) + 1);
                }
                m_cells[static_cast<std::size_t>(m_column)] = CellText();
            }
        } else if (name == "row") {
            if (!m_cells.empty())
                m_sheet.rows.push_back({m_row, std::move(m_cells), true});
            m_cells.clear();
        }
    }

    void Text(std::string_view text) override
    {
        // Each cell keeps at most about 4096 bytes of text; later pieces are dropped.
        if (m_in_value && m_phonetic == 0 && m_value.size() < 4096)
            m_value += text;
    }

private:
    static int Number(std::string_view s)
    {
        // Returns -1 for empty text, a partial parse or a value outside int, so "12a" gives -1.
        int n = -1;
        const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        return ec == std::errc() && p == s.data() + s.size() ? n : -1;
    }

    std::string CellText() const
    {
        // An index outside the shared strings gives an empty text. The cell still takes its slot,
        // because m_value was not empty.
        if (m_type == "s") {
            const int k = Number(m_value);
            return k >= 0 && static_cast<std::size_t>(k) < m_strings.size() ? m_strings[static_cast<std::size_t>(k)]
                                                                             : std::string();
        }
        if (m_type == "b")
            return m_value == "1" ? "TRUE" : "FALSE";
        // Only numeric cells (no t, or t="n") in a date style are converted.
        if (m_date && (m_type.empty() || m_type == "n")) {
            double serial = 0;
            const auto [p, ec] = std::from_chars(m_value.data(), m_value.data() + m_value.size(), serial);
            if (ec == std::errc() && serial >= 1) {
                // COleDateTime counts days from 1899-12-30, which lines up with 1900-system
                // serials. A 1904-system serial is 1462 days smaller, so serial 1 in such a
                // workbook becomes 1463, 1904-01-02. Any time of day is dropped from the text.
                const COleDateTime day(serial + (m_date1904 ? 1462 : 0));
                // A serial that makes no valid date, or one before 1900, keeps its digits.
                if (day.IsValid() && day.GetYear() >= 1900) {
                    char text[16];
                    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.GetYear(), day.GetMonth(), day.GetDay());
                    return text;
                }
            }
        }
        return m_value; // numbers, formula strings, inline strings, ISO dates (t="d"), errors (#N/A)
    }

    PriceSheet &m_sheet;
    const std::vector<std::string> &m_strings;
    const std::vector<bool> &m_date_style;
    bool m_date1904;
    int m_row = 0;
    int m_column = -1;
    std::vector<std::string> m_cells;
    std::string m_type, m_value;
    bool m_date = false, m_in_value = false, m_in_inline = false;
    int m_phonetic = 0;
    std::size_t m_slots = 0;
};

} // namespace

// Input shorter than four bytes yields a shorter substring and so never matches.
bool LooksLikeZip(std::string_view bytes)
{
    return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

PriceSheetStatus ReadXlsxSheet(std::string_view bytes, PriceSheet &sheet)
{
    // Cleared first, so every failure return leaves the sheet empty.
    sheet.rows.clear();
    const Libzip *zip = LoadedFunctions<Libzip>();
    if (!zip)
        return PriceSheetStatus::NoReader;
    zip_error_t error;
    zip->zip_error_init(&error);
    // With freep 0, libzip does not free the caller's bytes. They must outlive the archive, which
    // is discarded before this function returns.
    zip_source_t *source = zip->zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip->zip_error_fini(&error);
        return PriceSheetStatus::Damaged;
    }
    Archive archive(zip->zip_open_from_source(source, ZIP_RDONLY, &error));
    zip->zip_error_fini(&error);
    // When zip_open_from_source fails, the source is still the caller's and is freed here; when it
    // succeeds, the archive owns it.
    if (!archive) {
        zip->zip_source_free(source);
        return PriceSheetStatus::Damaged;
    }

    RelsReader package;
    // The result is ignored: a missing or damaged package relationship part just leads to the
    // fallback workbook path below.
    ParsePart(archive.get(), "_rels/.rels", package);
    std::string workbookPart = Resolve("", package.OfType("/officeDocument"));
    if (workbookPart.empty())
        workbookPart = "xl/workbook.xml";
    WorkbookReader workbook;
    RelsReader rels;
    // The workbook and its relationships are both required, since the sheet is found only through
    // them.
    if (!ParsePart(archive.get(), workbookPart, workbook) || !ParsePart(archive.get(), RelsOf(workbookPart), rels))
        return PriceSheetStatus::Damaged;
    const std::string sheetId = workbook.first_sheet.empty() ? workbook.any_sheet : workbook.first_sheet;
    const auto it = rels.by_id.find(sheetId);
    if (it == rels.by_id.end())
        return PriceSheetStatus::Damaged;

    // Strings and styles may be missing (a workbook of numbers only, inline strings); never damaged
    // ones, since every text cell would then be read wrong.
    SharedStringsReader strings;
    const std::string stringsPart = rels.OfType("/sharedStrings");
    if (!stringsPart.empty() && !ParsePart(archive.get(), Resolve(workbookPart, stringsPart), strings))
        return PriceSheetStatus::Damaged;
    StylesReader styles;
    const std::string stylesPart = rels.OfType("/styles");
    if (!stylesPart.empty() && !ParsePart(archive.get(), Resolve(workbookPart, stylesPart), styles))
        return PriceSheetStatus::Damaged;

    // strings and styles are locals that outlive reader, which reads them by reference while the
    // sheet streams.
    SheetReader reader(sheet, strings.strings, styles.date_style, workbook.date1904);
    const bool read = ParsePart(archive.get(), Resolve(workbookPart, it->second.path), reader);
    // A parse failure gives Damaged even if too_large was also set; a clean parse that hit the
    // cell limit gives TooLarge.
    if (!read || reader.too_large) {
        sheet.rows.clear();
        return read ? PriceSheetStatus::TooLarge : PriceSheetStatus::Damaged;
    }
    return PriceSheetStatus::Ok;
}

} // namespace tanvel
