/*
 * Checks the price-table reader. ReadPriceText takes raw bytes in several encodings and layouts
 * and returns ascending trading days with each day's close-to-close change, or an error with no
 * days. ParsePriceDate turns one cell into a yyyymmdd number or 0, and ReadPriceFile adds the
 * failures that come from opening a file and from its size on disk. ExpectDays lets each layout
 * case state only its dates and percentages.
 */
#include "GbkText.h"
#include "PriceFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace tanvel;

namespace {

// One expected row holds the yyyymmdd date and the percent change from the previous kept close;
// the first day has no earlier close, so has_change is false.
struct Day {
    int ymd;
    bool has_change;
    double change;
};

void ExpectDays(const PriceFileResult &r, const std::vector<Day> &days)
{
    // These are ASSERTs rather than EXPECTs because a failed error or size check must return from
    // the helper before the loop indexes r.days past its end.
    ASSERT_EQ(r.error, PriceFileError::None);
    ASSERT_EQ(r.days.size(), days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(days[i].ymd);
        EXPECT_EQ(r.days[i].ymd, days[i].ymd);
        EXPECT_EQ(r.days[i].has_change, days[i].has_change);
        if (days[i].has_change) {
            EXPECT_NEAR(r.days[i].change, days[i].change, 1e-9);
        }
    }
}

// A broker's export in GBK: a title line, a tab-separated header with spaces, 2011/09/28 dates, a
// holiday week missing (10-01 … 10-07) and a note under the table.
TEST(PriceFile, GbkBrokerExportWithTitleAndFooter)
{
    const std::string text = "600036 招商银行 日线 前复权\r\n"
                             "      日期\t    开盘\t    最高\t    最低\t    收盘\t    成交量\r\n"
                             "2011/09/28\t10.90\t11.00\t10.80\t10.00\t1000\r\n"
                             "2011/09/29\t10.00\t10.20\t9.80\t10.50\t1000\r\n"
                             "2011/09/30\t10.50\t10.60\t10.20\t10.29\t1000\r\n"
                             "2011/10/10\t10.29\t10.40\t10.20\t10.29\t1000\r\n"
                             "数据来源:通达信\r\n";
    // Utf8ToGbk turns the literal's Chinese title, header and note into GBK bytes, so the reader
    // has to recognise that encoding to find the date and close columns.
    const PriceFileResult r = ReadPriceText(Utf8ToGbk(text) + "\x1A"); // and a DOS end-of-file mark
    // 10.50 / 10.00 = +5%; 10.29 / 10.50 = -2%; after the holiday against 09-30's close: 0.
    ExpectDays(r, {{20110928, false, 0}, {20110929, true, 5.0}, {20110930, true, -2.0}, {20111010, true, 0.0}});
    // The title, header and footer lines never become days (four days remain), and the result
    // counts exactly one row as skipped.
    EXPECT_EQ(r.skipped_rows, 1);
}

TEST(PriceFile, LayoutsAndDateForms)
{
    const struct {
        const char *name;
        std::string text;
    } cases[] = {
        // A data site's English CSV, oldest first, with "Adj Close" after the close column.
        {"english", "Date,Open,High,Low,Close,Adj Close,Volume\n2011-09-29,1,1,1,10.50,9.9,5\n"
                    "2011-09-28,1,1,1,10.00,9.9,5\n2011-09-30,1,1,1,10.29,9.9,5\n"},
        // UTF-8 with a byte-order mark, newest first, a unit in the close header.
        {"utf8 bom", "\xEF\xBB\xBF日期,开盘价(元),收盘价(元),涨跌幅\n2011-09-30,1,10.29,x\n2011-09-29,1,10.50,x\n"
                     "2011-09-28,1,10.00,x\n"},
        // Tab-separated yyyymmdd, as a data interface writes it, newest first.
        {"tsv yyyymmdd", "ts_code\ttrade_date\topen\tclose\n600036.SH\t20110930\t1\t10.29\n"
                         "600036.SH\t20110929\t1\t10.5\n600036.SH\t20110928\t1\t10\n"},
        // Quoted fields, thousands separators, a time after the date, semicolons.
        {"quoted", "\"date\";\"close\"\n\"2011.09.28 15:00\";\"10.00\"\n\"2011.09.29 15:00\";\"10.50\"\n"
                   "\"2011.09.30 15:00\";\"10.29\"\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every layout must give the same three ascending days in whatever order its rows come. In
        // the english case the close column is used, not Adj Close; the constant 9.9 there would
        // make both changes 0.
        ExpectDays(ReadPriceText(c.text), {{20110928, false, 0}, {20110929, true, 5.0}, {20110930, true, -2.0}});
    }
    // An index above a thousand points, quoted with a separator; a suspended day ("--") left out.
    ExpectDays(ReadPriceText("日期,收盘\n2011-09-28,\"2,000.00\"\n2011-09-29,--\n2011-09-30,\"2,100.00\"\n"),
               {{20110928, false, 0}, {20110930, true, 5.0}});
}

TEST(PriceFile, DateCells)
{
    const struct {
        const char *cell;
        int ymd;
    } cases[] = {
        {"2026-12-14", 20261214}, {"2026/12/14", 20261214}, {"20261214", 20261214}, {"2026-1-4", 20260104},
        {" 2024-02-29 ", 20240229}, {"2023-02-29", 0},       {"2026-13-01", 0},      {"20261232", 0},
        {"14/12/2026", 0},          {"2026-12", 0},          {"", 0},                {"日期", 0},
        {"2026-12-14 09:30:00", 20261214},
    };
    // A result of 0 marks a rejected cell. Impossible dates such as 2023-02-29, day-first order, a
    // missing day, an empty cell and header text all give 0. Spaces around the date and a time
    // after it are accepted.
    for (const auto &c : cases)
        EXPECT_EQ(ParsePriceDate(c.cell), c.ymd) << c.cell;
}

TEST(PriceFile, BadFilesGiveAnErrorAndNoDays)
{
    std::string huge = "日期,收盘\n";
    // The loop stops only once the text is strictly longer than kMaxPriceFileBytes, so it exceeds
    // the limit by less than one 17-byte row.
    while (huge.size() <= kMaxPriceFileBytes)
        huge += "2011-09-28,10.00\n";
    const struct {
        const char *name;
        std::string bytes;
        PriceFileError error;
    } cases[] = {
        {"empty", "", PriceFileError::NoDateColumn},
        {"no header", "2011-09-28,10.00\n2011-09-29,10.50\n", PriceFileError::NoDateColumn},
        {"no close column", "日期,开盘,成交量\n2011-09-28,10,5\n", PriceFileError::NoCloseColumn},
        {"header only", "date,close\n", PriceFileError::NoRows},
        {"bad dates", "date,close\n2011-19-28,10\n2011-09-31,11\n", PriceFileError::Malformed},
        {"bad closes", "date,close\n2011-09-28,abc1\n2011-09-29,-3\n2011-09-30,10\n", PriceFileError::Malformed},
        {"twice the same day", "date,close\n2011-09-28,10\n2011/09/28,11\n", PriceFileError::DuplicateDate},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), PriceFileError::Binary},
        {"utf-16", std::string("\xFF\xFE" "d\0a\0t\0e\0", 10), PriceFileError::Binary},
        {"huge", huge, PriceFileError::TooLarge},
    };
    // Each bad input must give its own error code, no days, and a non-empty message from
    // PriceFileErrorText. The binary and UTF-16 samples are built with an explicit length so that
    // their zero bytes stay in the string.
    for (const auto &c : cases) {
        const PriceFileResult r = ReadPriceText(c.bytes);
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_TRUE(r.days.empty()) << c.name;
        EXPECT_FALSE(PriceFileErrorText(c.error).empty()) << c.name;
    }
}

TEST(PriceFile, FilesOnDisk)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string missing = (dir / "tanvel-no-such-price-file.csv").string();
    EXPECT_EQ(ReadPriceFile(missing).error, PriceFileError::CannotOpen);
    EXPECT_EQ(ReadPriceFile(dir.string()).error, PriceFileError::CannotOpen) << "a folder";

    const std::string path = (dir / "tanvel-price-file-test.csv").string();
    {
        // Binary mode keeps each "\n" as one byte on every platform. The enclosing block closes
        // the stream, so the file is complete before ReadPriceFile reads it.
        std::ofstream out(path, std::ios::binary);
        out << "date,close\n2011-09-28,10\n2011-09-29,10.5\n";
    }
    EXPECT_EQ(ReadPriceFile(path).days.size(), 2u);
    {
        std::ofstream out(path, std::ios::binary);
        out << "date,close\n";
        // Each line is 1023 'x' plus a newline, 1024 bytes, written 10 * 1024 + 1 times. After the
        // 11-byte header that makes 10 MiB and one line more, which must come back as TooLarge.
        const std::string line(1023, 'x');
        for (int i = 0; i < 10 * 1024 + 1; ++i)
            out << line << '\n';
    }
    EXPECT_EQ(ReadPriceFile(path).error, PriceFileError::TooLarge);
    std::filesystem::remove(path);
}

} // namespace
