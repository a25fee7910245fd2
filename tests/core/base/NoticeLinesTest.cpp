#include "base/NoticeLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tanvel;

namespace {

// A monospaced face as the notices use: a Chinese character or full-width mark is two columns,
// anything else one.
double Columns(const std::string &s)
{
    double columns = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        columns += length >= 3 ? 2 : 1;
        i += length;
    }
    return columns;
}

std::vector<std::string> Wrap(const std::string &text, double columns)
{
    return WrapNotice(text, columns, Columns);
}

using Lines = std::vector<std::string>;

TEST(WrapNotice, LinesThatFitAreKeptAsWritten)
{
    // Blank lines and the spaces that centre a short question are the layout, not waste.
    EXPECT_EQ(Wrap("\r\n\r\n\r\n     是否要中止当前的起卦预测过程？", 45),
              (Lines{"", "", "", "     是否要中止当前的起卦预测过程？"}));
    EXPECT_EQ(Wrap("\n  甲乙\n", 45), (Lines{"", "  甲乙", ""}));
    EXPECT_EQ(Wrap("", 45), (Lines{""}));
}

TEST(WrapNotice, WrappedLinesKeepTheParagraphsIndent)
{
    struct Case {
        const char *name;
        std::string text;
        double columns;
        Lines expected;
    };
    const Case cases[] = {
        {"Chinese breaks between characters", "    一二三四五六七八九十甲乙丙丁戊己", 24,
         {"    一二三四五六七八九十", "    甲乙丙丁戊己"}},
        {"a closing mark stays with the character before it", "  一二三四五六七八九，十甲乙丙", 20,
         {"  一二三四五六七八", "  九，十甲乙丙"}},
        {"an opening mark stays with the character after it", "  一二三四五六七【确定】甲乙丙", 20,
         {"  一二三四五六七", "  【确定】甲乙丙"}},
        {"Latin words and numbers stay whole", "  共有 1234567 条预测记录 SH#600036.txt 文件", 20,
         {"  共有 1234567 条预", "  测记录", "  SH#600036.txt 文件"}},
        // Greedy filling leaves "果。" alone; the line above gives up characters to it.
        {"no line of one or two characters", "    一二三四五六七八九十结果。", 26,
         {"    一二三四五六七八九十", "    结果。"}},
        {"a last line of three characters stays", "    一二三四五六七八九十甲乙丙", 24,
         {"    一二三四五六七八九十", "    甲乙丙"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Wrap(c.text, c.columns), c.expected);
    }
}

TEST(WrapNotice, PathsBreakOnlyAfterASeparator)
{
    // The file's name, Chinese and Latin mixed, is never split; nor is a folder's.
    EXPECT_EQ(Wrap("    图片已保存到：/home/zhang/图片/周易Quillon-2026-12-14-益.png", 40),
              (Lines{"    图片已保存到：/home/zhang/图片/", "    周易Quillon-2026-12-14-益.png"}));
    EXPECT_EQ(Wrap("  /home/zhang/.local/share/tanvel/backup/tanvel-0123456789abcdef-20111004-102547.bak", 48),
              (Lines{"  /home/zhang/.local/share/tanvel/backup/", "  tanvel-0123456789abcdef-20111004-102547.bak"}));
    EXPECT_EQ(Wrap("  ~/文件夹/a.txt 已导出", 12), (Lines{"  ~/文件夹/", "  a.txt", "  已导出"}));
}

TEST(WrapNotice, NarrowestWidthKeepsEveryPieceWhole)
{
    const std::string text =
        "\r\n  数据库文件已损坏：\r\n  /home/zhang/.local/share/tanvel/backup/tanvel-0123456789abcdef.bak\r\n";
    // "  tanvel-0123456789abcdef.bak": the widest piece with its indent.
    EXPECT_EQ(NarrowestNoticeWidth(text, Columns), 29);
    // Narrower than that, the piece is broken between characters rather than run out of the box.
    for (const double columns : {29.0, 20.0, 10.0}) {
        SCOPED_TRACE(columns);
        std::string joined;
        for (const std::string &line : Wrap(text, columns)) {
            EXPECT_LE(Columns(line), columns) << line;
            joined += line.substr(line.find_first_not_of(' ') == std::string::npos ? line.size() : 2);
        }
        EXPECT_EQ(joined, "数据库文件已损坏：/home/zhang/.local/share/tanvel/backup/tanvel-0123456789abcdef.bak");
    }
}

TEST(WrapNotice, EveryLineFitsAndNothingIsLost)
{
    // Texts as long as the program's notices, at widths from a narrow box to a wide one.
    const std::string texts[] = {
        "\r\n  数据库文件已损坏：\r\n  /home/zhang/tanvel/tanvel.mdb\r\n\r\n  点击【确定】，用最近一次完好的备份（1234 "
        "条预测记录）恢复，损坏的文件改名留在原处；点击【取消】暂不恢复，备份保持原样。",
        "\r\n\r\n    文件中的日期没有对应的预测。\r\n\r\n    它的行情填入股票 600036 的预测，请确认选对了股票或大盘，"
        "文件也包含预测的日期。",
    };
    for (const std::string &text : texts)
        for (double columns = 34; columns <= 60; columns += 1) {
            SCOPED_TRACE(columns);
            const Lines lines = Wrap(text, columns);
            std::string joined;
            for (const std::string &line : lines) {
                EXPECT_LE(Columns(line), columns) << line;
                const std::size_t body = line.find_first_not_of(' ');
                if (body != std::string::npos) {
                    EXPECT_NE(line.compare(body, 3, "，"), 0) << line;
                    EXPECT_NE(line.compare(body, 3, "。"), 0) << line;
                    joined += line.substr(body);
                }
            }
            std::string expected;
            for (const char c : text)
                if (c != '\r' && c != '\n' && c != ' ')
                    expected += c;
            std::string got;
            for (const char c : joined)
                if (c != ' ')
                    got += c;
            EXPECT_EQ(got, expected);
        }
}

TEST(WrapNotice, BrokenBytesDoNotStopTheLayout)
{
    const Lines lines = Wrap("  abc\xff\xfe def\xe4", 45);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "  abc\xef\xbf\xbd\xef\xbf\xbd def\xef\xbf\xbd");
}

} // namespace
