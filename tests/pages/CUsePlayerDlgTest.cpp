/*
 * Tests the profile page, which reads a GBK-encoded file named exp.kx from the app folder and
 * shows its chart and reading sections in text boxes. It turns the trend string that follows the
 * trend marker into a year, twelve month labels and twelve chart points. Open writes the bytes to
 * the temporary folder before building the page, and helpers read the boxes by numeric object
 * name. Import tests set m_choose_file to a lambda that returns the chosen path, then check the
 * copies and alerts recorded by the scripted services, the bytes of exp.kx and the refreshed
 * boxes.
 */
#include "CColorEdit.h"
#include "CPictureButton.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "CSwitchPageEvent.h"
#include "CUsePlayerDlg.h"
#include "base/GbkText.h"
#include "base/Utf8Path.h"
#include "TempFolder.h"
#include "SwitchRecorder.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

using namespace tanvel;

namespace {

// The page reads profile files as GBK, so UTF-8 literals are converted before they are written.
std::string G(const char *utf8) { return Utf8ToGbk(utf8); }

void WriteFile(const std::string &path, const std::string &bytes)
{
    // Binary mode keeps the \r\n pairs exactly as written.
    std::ofstream(Utf8Path(path), std::ios::binary) << bytes;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(Utf8Path(path), std::ios::binary);
    // Reads the whole file in binary, so it can be compared byte for byte after an import.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The chart uses \r\n line ends, and the page shows them as \n.
const std::string kChart = G("  乾造：辛亥年 庚寅月 丙午日 戊子时\r\n\r\n    大运：己丑 戊子 丁亥\r\n");
const std::string kReading = G("    日主丙火生于寅月，得令而旺。\r\n    宜稳健理财。");

// A whole profile with free text around its sections.
std::string Profile(const std::string &trend)
{
    // The sections are framed by start and end markers, with free text between them. The trend has
    // no end marker and runs to the end of the file. Profile("") ends with the trend marker, which
    // is 12 GBK bytes, so its size less 12 is where that marker starts.
    return G("说明：本档案仅供参考。\r\n【八字排盘】") + kChart + G("【八字排盘完】\r\n其他文字\r\n【八字简批】") +
           kReading + G("【八字简批完】\r\n【财运走势】") + trend;
}

class CUsePlayerDlgTest : public testing::Test {
protected:
    CUsePlayerDlgTest() : app(services, folder.path(), folder.file("tanvel.bak")) {}

    // A null pointer skips the write, so the page opens with no exp.kx at all.
    void Open(const std::string *bytes)
    {
        if (bytes)
            WriteFile(folder.file("exp.kx"), *bytes);
        page = std::make_unique<CUsePlayerDlg>(app, &owner);
        page->show();
    }
    void Open(const std::string &bytes) { Open(&bytes); }

    QString Box(int id) const { return page->findChild<CColorEdit *>(QString::number(id))->toPlainText(); }
    QStringList Months() const
    {
        QStringList m;
        // The twelve month boxes are 1110 through 1121.
        for (int id = 1110; id <= 1121; ++id)
            m << Box(id);
        return m;
    }
    std::vector<int> PointHeights() const
    {
        std::vector<int> y;
        for (const QPoint &p : page->m_points)
            y.push_back(p.y());
        return y;
    }
    void Click(const char *id)
    {
        QTest::mouseClick(page->findChild<CPictureButton *>(id), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(&owner);
    }

    TempFolder folder;
    CScriptedServices services;
    CPredictApp app;
    SwitchRecorder owner;
    std::unique_ptr<CUsePlayerDlg> page;
};

TEST_F(CUsePlayerDlgTest, ShowsTheSectionsAndTheTrend)
{
    // B gives 2011 and 3 gives March as the first month. Each value letter puts its point 21
    // pixels higher than the one before: A sits at 485 and C at 443, so P at 170 is the highest
    // point.
    Open(Profile("B3ACEGIKMOPNLJ\r\n"));
    EXPECT_EQ(Box(1105), "  乾造：辛亥年 庚寅月 丙午日 戊子时\n\n    大运：己丑 戊子 丁亥\n");
    EXPECT_EQ(Box(1106), "    日主丙火生于寅月，得令而旺。\n    宜稳健理财。");
    EXPECT_EQ(Box(1108), "2011");
    EXPECT_EQ(Box(1109), "2012（公历）");
    EXPECT_EQ(Months(), (QStringList{"3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "1", "2"}));
    // The points are spaced 46 pixels apart, starting at x = 158.
    EXPECT_EQ(PointHeights(), (std::vector<int>{485, 443, 401, 359, 317, 275, 233, 191, 170, 212, 254, 296}));
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(page->m_points[static_cast<std::size_t>(k)].x(), 158 + 46 * k) << k;
    EXPECT_TRUE(services.m_alerts.empty());
}

TEST_F(CUsePlayerDlgTest, PlacesItsControls)
{
    Open(Profile("B3ACEGIKMOPNLJ"));
    const struct {
        int id;
        QRect rect;
    } controls[] = {
        {1104, {251, 548, 85, 31}}, {1015, {474, 548, 85, 31}}, {1052, {751, 552, 26, 25}},
        {1105, {95, 24, 658, 168}}, {1106, {95, 206, 658, 140}}, {1108, {100, 513, 35, 18}},
        {1109, {690, 513, 75, 18}}, {1110, {145, 513, 25, 18}},  {1121, {651, 513, 25, 18}},
    };
    for (const auto &c : controls) {
        const QWidget *w = page->findChild<QWidget *>(QString::number(c.id));
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_EQ(w->geometry(), c.rect) << c.id;
    }
    EXPECT_EQ(page->size(), QSize(810, 590));
}

TEST_F(CUsePlayerDlgTest, FirstMonthCRunsIntoTheNextYear)
{
    // F gives 2015. First month C is 12, so the months run December to November and the second box
    // shows 2016.
    Open(Profile("FC000000000000"));
    EXPECT_EQ(Box(1108), "2015");
    EXPECT_EQ(Box(1109), "2016（公历）");
    EXPECT_EQ(Months(), (QStringList{"12", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
}

TEST_F(CUsePlayerDlgTest, MalformedFilesLeaveTheirBoxesEmpty)
{
    // Each case gives which sections show, the year, the months, and how many leading values are
    // known. A bad year or month byte blanks only its own boxes, and the values still load.
    const QStringList noMonths(12, QString());
    const QStringList months = {"3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "1", "2"};
    const struct {
        const char *name;
        std::string file;
        bool chart, reading;
        QString year;
        QStringList months;
        int values; // known values, from the first
    } cases[] = {
        {"no chart end marker", G("【八字排盘】") + kChart + G("【八字简批】") + kReading + G("【八字简批完】"), false,
         true, "", noMonths, 0},
        {"no reading start marker", kReading + G("【八字简批完】【财运走势】B3ACEGIKMOPNLJ"), false, false, "2011",
         months, 12},
        {"no trend marker", Profile("").substr(0, Profile("").size() - 12) + "B3ACEGIKMOPNLJ", true, true, "",
         noMonths, 0},
        {"trend of 7 bytes", Profile("B3ACEGI"), true, true, "2011", months, 5},
        {"trend of 1 byte", Profile("B"), true, true, "2011", noMonths, 0},
        {"year byte A", Profile("A3ACEGIKMOPNLJ"), true, true, "", months, 12},
        {"year byte L", Profile("L3ACEGIKMOPNLJ"), true, true, "", months, 12},
        {"month byte 0", Profile("B0ACEGIKMOPNLJ"), true, true, "2011", noMonths, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.file);
        EXPECT_EQ(!Box(1105).isEmpty(), c.chart);
        EXPECT_EQ(!Box(1106).isEmpty(), c.reading);
        EXPECT_EQ(Box(1108), c.year);
        EXPECT_EQ(Box(1109), c.year.isEmpty() ? QString() : "2012（公历）");
        EXPECT_EQ(Months(), c.months);
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(page->m_profile.m_has_value[static_cast<std::size_t>(k)], k < c.values) << k;
        // Painting the page with unknown values present must not fail.
        page->grab(); // paints without touching unknown values
    }
}

TEST_F(CUsePlayerDlgTest, ChartIsDrawnOnlyWhereValuesAreKnown)
{
    // Six values of 0, then the file ends: six dots on the zero line, joined, and nothing after.
    Open(Profile("B3000000"));
    // On the grabbed image, each known value paints a white dot on the zero line at y = 485.
    const QImage shot = page->grab().toImage();
    const auto white = [&](int x, int y) { return shot.pixelColor(x, y) == QColor(Qt::white); };
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(white(158 + 46 * k, 485), k < 6) << k;
    // The midpoint between the fifth and sixth points is white because the line joins them.
    // Between the sixth and seventh it is not, since the seventh value is unknown.
    EXPECT_TRUE(white(158 + 46 * 4 + 23, 485)); // the line between the fifth and sixth points
    EXPECT_FALSE(white(158 + 46 * 5 + 23, 485));
}

TEST_F(CUsePlayerDlgTest, OnlyTheFirst50000BytesAreRead)
{
    // head is the whole profile up to, but not including, the trend marker.
    const std::string head = Profile("B3ACEGIKMOPNLJ").substr(0, Profile("").size() - 12); // up to the trend
    // The padding puts the 12-byte marker and the 14-byte trend at the end. The trend's bytes are
    // then 49,988 through 50,001, so the twelfth value falls one byte past the limit.
    std::string file = head + std::string(50000 - head.size() - 12 - 13, ' ') + G("【财运走势】") + "B3ACEGIKMOPNLJ";
    ASSERT_EQ(file.size(), 50001u);
    Open(file);
    EXPECT_FALSE(Box(1105).isEmpty());
    EXPECT_EQ(Box(1108), "2011");
    EXPECT_TRUE(page->m_profile.m_has_value[10]);
    EXPECT_FALSE(page->m_profile.m_has_value[11]); // its byte is the 50,001st
}

TEST_F(CUsePlayerDlgTest, MissingFileIsReportedAndShowsNothing)
{
    // No file is written, so the page finds no exp.kx.
    Open(nullptr);
    EXPECT_EQ(services.m_alerts, std::vector<std::string>{"文件不存在！"});
    for (int id : {1105, 1106, 1108, 1109, 1110, 1121})
        EXPECT_EQ(Box(id), "") << id;
    // The page must also paint with nothing loaded.
    page->grab();
}

TEST_F(CUsePlayerDlgTest, ImportReplacesTheShownProfile)
{
    Open(Profile("B3ACEGIKMOPNLJ"));
    TempFolder elsewhere;
    const std::string chosen = elsewhere.file("张先生的档案.kx");
    // This profile has a chart and a trend but no reading, so the reading box empties after the
    // import.
    const std::string other = G("【八字排盘】坤造【八字排盘完】【财运走势】EA123456543210");
    WriteFile(chosen, other);

    int asked = 0;
    // The counter shows that the chooser is asked exactly once per click.
    page->m_choose_file = [&] {
        ++asked;
        return QString::fromStdString(chosen);
    };
    Click("1104");
    EXPECT_EQ(asked, 1);
    // The chosen file is copied over exp.kx and the page reparses it.
    EXPECT_EQ(ReadFile(folder.file("exp.kx")), other);
    EXPECT_EQ(services.m_copies, std::vector<std::string>{chosen + " -> " + folder.file("exp.kx")});
    EXPECT_EQ(Box(1105), "坤造");
    EXPECT_EQ(Box(1106), "");
    EXPECT_EQ(Box(1108), "2014");
    EXPECT_EQ(Months().first(), "10");
    EXPECT_EQ(page->m_points[2].y(), 485 - 21 * 3);
    EXPECT_TRUE(services.m_alerts.empty());
}

TEST_F(CUsePlayerDlgTest, CancelledOrFailedImportKeepsTheProfile)
{
    const std::string original = Profile("B3ACEGIKMOPNLJ");
    Open(original);
    TempFolder elsewhere;
    const std::string chosen = elsewhere.file("new.kx");
    WriteFile(chosen, G("【八字排盘】新【八字排盘完】"));

    // An empty path is taken as a cancel, so nothing is copied.
    page->m_choose_file = [] { return QString(); };
    Click("1104");
    EXPECT_TRUE(services.m_copies.empty());

    page->m_choose_file = [&] { return QString::fromStdString(chosen); };
    // When the copy fails, the user is alerted, and both exp.kx and the shown profile stay as they
    // were.
    services.m_copy_fails = true;
    Click("1104");
    EXPECT_EQ(services.m_alerts, std::vector<std::string>{"文件导入失败！"});
    EXPECT_EQ(ReadFile(folder.file("exp.kx")), original);
    EXPECT_EQ(Box(1108), "2011");
    EXPECT_EQ(Box(1105).left(4), "  乾造");
}

// A pipe would block the window on opening and a huge file on copying: neither is opened, the
// user is told, and the shown profile stays.
TEST_F(CUsePlayerDlgTest, ImportRefusesWhatIsNotASmallRegularFile)
{
    const std::string original = Profile("B3ACEGIKMOPNLJ");
    Open(original);
    TempFolder elsewhere;
    const std::string fifo = elsewhere.file("pipe.kx");
#ifdef _WIN32
    // On Windows a second folder takes the place of the pipe.
    std::filesystem::create_directory(fifo); // no named pipes in a folder: another thing that is no file
#else
    // Opening a FIFO with no writer would block, so the page must refuse it before opening it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
#endif
    const std::string folderChosen = elsewhere.file("folder.kx");
    std::filesystem::create_directory(folderChosen);
    const std::string huge = elsewhere.file("huge.kx");
    WriteFile(huge, std::string(2 * 1024 * 1024, 'x'));
    const std::string limit = elsewhere.file("limit.kx");
    // The padding brings the file to exactly 1024 × 1024 bytes. Its year byte C gives 2012, which
    // shows that the import was taken.
    WriteFile(limit, Profile("C3ACEGIKMOPNLJ") + std::string(1024 * 1024 - Profile("C3ACEGIKMOPNLJ").size(), ' '));

    struct Case {
        std::string chosen;
        const char *notice; // nullptr: imported
    };
    // A path that does not exist gets the same notice as a pipe or a folder.
    const Case cases[] = {
        {fifo, CUsePlayerDlg::kNotAFile},
        {folderChosen, CUsePlayerDlg::kNotAFile},
        {elsewhere.file("gone.kx"), CUsePlayerDlg::kNotAFile},
        {huge, CUsePlayerDlg::kTooLarge},
        {limit, nullptr}, // exactly 1 MB is still taken
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        services.m_alerts.clear();
        services.m_copies.clear();
        // The lambda captures c by reference; it is only used during this iteration's click.
        page->m_choose_file = [&] { return QString::fromStdString(c.chosen); };
        Click("1104");
        if (c.notice) {
            EXPECT_EQ(services.m_alerts, std::vector<std::string>{c.notice});
            EXPECT_TRUE(services.m_copies.empty());
            EXPECT_EQ(ReadFile(folder.file("exp.kx")), original);
            EXPECT_EQ(Box(1108), "2011");
        } else {
            EXPECT_TRUE(services.m_alerts.empty());
            EXPECT_EQ(services.m_copies.size(), 1u);
            EXPECT_EQ(Box(1108), "2012");
        }
    }
}

TEST_F(CUsePlayerDlgTest, HelpAndReturn)
{
    Open(Profile("B3ACEGIKMOPNLJ"));
    Click("1052");
    ASSERT_EQ(services.m_questions.size(), 1u);
    // The help text mentions the import button by its label.
    EXPECT_NE(services.m_questions[0].find("【导入文件】"), std::string::npos);
    Click("1015");
    // Return posts the same {16, 0} request as the history page's Return.
    EXPECT_EQ(owner.m_requests, (std::vector<std::pair<int, int>>{{16, 0}}));
}

} // namespace
