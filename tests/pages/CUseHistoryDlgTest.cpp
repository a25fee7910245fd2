/*
 * Drives the history page through its widgets with Qt Test, against a prediction app that keeps
 * its data in a temporary folder and answers questions through scripted services. Each test fills
 * the history in one of two ways: SaveCurrentRecord for a few full records, or AddHistoryRows for
 * many. It then opens the page under a SwitchRecorder owner and clicks rows and buttons, which it
 * finds by object name. The checks cover the list texts, the selection label, which buttons are
 * visible, the questions asked, and the page-switch requests posted to the owner. Member order
 * matters: folder and services are built before the app that uses them, and the owner before the
 * page.
 */
#include "casting/CGuaEngine.h"
#include "CMainDlg.h"
#include "CPageFactory.h"
#include "CPictureButton.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "CSwitchPageEvent.h"
#include "CUseHistoryDlg.h"
#include "HistoryRows.h"
#include "journal/JournalRow.h"
#include "TempFolder.h"
#include "SwitchRecorder.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace tanvel;

namespace {

// The main hexagram name comes from CGuaEngine for the given upper and lower numbers, so (1, 3)
// lists as 同人. The line text and the other two names are fixed, so a test that checks them expects
// the same values on every row.
HistoryRecord Record(int order, COleDateTime date, int top, int bottom, int line, const char *method,
                     const char *combination)
{
    HistoryRecord r;
    r.order = order;
    r.obj_date = date;
    r.zhu_gua = CGuaEngine::HexagramName(top, bottom);
    r.yao = "二爻动";
    r.hu_gua = "姤";
    r.bian_gua = "乾";
    r.make_gua_way = method;
    r.peihe_way = combination;
    r.m_top_gua = top;
    r.m_bottom_gua = bottom;
    r.m_change_yao = line;
    return r;
}

class CUseHistoryDlgTest : public testing::Test {
protected:
    // The database is opened here, before any test saves or loads history.
    CUseHistoryDlgTest() : app(services, folder.path(), folder.file("tanvel.bak")) { app.OpenDatabase(); }

    // Three saved predictions, oldest first.
    void SaveThree()
    {
        // The dates cover a time with seconds, a plain midnight date and the last second of a
        // year. The list shows only the date part, and the View test checks that the full time
        // comes back.
        const HistoryRecord records[] = {
            Record(1, COleDateTime(2011, 10, 4, 9, 30, 0), 1, 3, 2, "时间起卦法", "无"),
            Record(2, COleDateTime(2012, 3, 15), 8, 6, 5, "数字起卦法", "股市行情"),
            Record(3, COleDateTime(2016, 12, 31, 23, 59, 59), 4, 2, 6, "测字起卦法：天 地", "股票代码：600036"),
        };
        for (const HistoryRecord &r : records)
            ASSERT_TRUE(app.m_history.SaveCurrentRecord(r));
    }

    // Rows named "1", "2", … with orders 1, 2, …, written in one go.
    void Fill(int rows)
    {
        // AddHistoryRows writes to the database file directly, so LoadHistory must follow for the
        // app's in-memory history to hold the rows.
        ASSERT_TRUE(AddHistoryRows(app.databasePath(), rows));
        app.LoadHistory();
    }

    void Open()
    {
        // The new page reads the app's history as it stands now; assigning it destroys any earlier
        // page.
        page = std::make_unique<CUseHistoryDlg>(app, &owner);
        page->show();
    }

    // The lookup runs on every call, so it still finds the list after the page has refilled it.
    QTreeWidget *List() const { return page->findChild<QTreeWidget *>("1085"); }
    CPictureButton *Button(const char *id) const { return page->findChild<CPictureButton *>(id); }
    QString Label() const { return Button("1086")->text(); }
    // isVisibleTo the page checks the button's own shown state relative to the page.
    bool Shown(const char *id) const { return Button(id)->isVisibleTo(page.get()); }
    QStringList RowTexts(int row) const
    {
        QStringList texts;
        // Rows are 1-based. If the item is missing, the loop condition stops at once and the
        // result is an empty list rather than a crash.
        const QTreeWidgetItem *item = List()->topLevelItem(row - 1);
        for (int c = 0; item && c < List()->columnCount(); ++c)
            texts << item->text(c);
        return texts;
    }

    void ClickRow(int row)
    {
        QTreeWidget *list = List();
        // The click lands in the viewport at the row's centre, so it goes through the view's own
        // mouse handling. An empty rect means the row is not laid out, and the assertion stops a
        // click from landing on something else.
        const QRect r = list->visualItemRect(list->topLevelItem(row - 1));
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    void Click(const char *id)
    {
        QTest::mouseClick(Button(id), Qt::LeftButton);
        // The page reaches the owner through posted events, so they are delivered here, before a
        // test reads owner.m_requests.
        QCoreApplication::sendPostedEvents(&owner);
    }

    std::vector<std::string> LoadedNames() const
    {
        std::vector<std::string> names;
        // Loaded records sit at indices 1 through m_loaded_count of m_records.
        for (int k = 1; k <= app.m_history.m_loaded_count; ++k)
            names.push_back(app.m_history.m_records[static_cast<std::size_t>(k)].zhu_gua);
        return names;
    }

    TempFolder folder;
    CScriptedServices services;
    CPredictApp app;
    SwitchRecorder owner;
    std::unique_ptr<CUseHistoryDlg> page;
};

TEST_F(CUseHistoryDlgTest, ListsTheSavedPredictionsOldestFirst)
{
    SaveThree();
    Open();
    QTreeWidget *list = List();
    ASSERT_NE(list, nullptr);
    // The list has a fixed place on the page, hides its header and uses the nine fixed column
    // widths below.
    EXPECT_EQ(list->geometry(), QRect(26, 53, 748, 430));
    EXPECT_TRUE(list->isHeaderHidden());
    const int widths[] = {43, 104, 58, 62, 58, 58, 148, 140, 70};
    ASSERT_EQ(list->columnCount(), 9);
    int sum = 0;
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(list->columnWidth(c), widths[c]) << c;
        sum += widths[c];
    }
    // The widths sum to 741, within the list width of 748 less 2, so every column fits without a
    // horizontal bar.
    EXPECT_LE(sum, list->width() - 2) << "no horizontal bar";

    ASSERT_EQ(list->topLevelItemCount(), 3);
    // Order and date carry two leading spaces and the names one. Month and day have no leading
    // zeros. The last column is empty because no outcome was set.
    EXPECT_EQ(RowTexts(1), (QStringList{"  1", "  2011-10-4", " 同人", " 二爻动", " 姤", " 乾", "时间起卦法", "无", ""}));
    EXPECT_EQ(RowTexts(2),
              (QStringList{"  2", "  2012-3-15", " 师", " 二爻动", " 姤", " 乾", "数字起卦法", "股市行情", ""}));
    EXPECT_EQ(RowTexts(3), (QStringList{"  3", "  2016-12-31", " 归妹", " 二爻动", " 姤", " 乾",
                                        "测字起卦法：天 地", "股票代码：600036", ""}));

    // With nothing selected, the label leaves a blank where the number goes and the 1087 and 1088
    // buttons are hidden, while 1015 and 1052 show.
    EXPECT_EQ(Label(), "选定第  条记录");
    EXPECT_FALSE(Shown("1087"));
    EXPECT_FALSE(Shown("1088"));
    EXPECT_TRUE(Shown("1015"));
    EXPECT_TRUE(Shown("1052"));
    EXPECT_TRUE(list->selectedItems().isEmpty());
}

// The last column shows each prediction's outcome: its change, 停牌, or nothing; with more than
// 500 saved, the rows shown are the newest and so are their outcomes.
TEST_F(CUseHistoryDlgTest, EachRowShowsItsOutcome)
{
    // Only the newest 500 of the 503 rows load, so list row 1 is order 4 (rows[3]), row 2 is
    // rows[4] marked as suspended by the import, row 3 is rows[5], and row 500 is rows[502]
    // imported with 0.0.
    Fill(503);
    std::vector<JournalRow> rows;
    ASSERT_TRUE(app.m_journal.ReadAll(rows));
    ASSERT_TRUE(app.SetOutcome(rows[2].id, 9.0)); // not loaded: the list starts at the 4th
    ASSERT_TRUE(app.SetOutcome(rows[3].id, 1.25));
    ASSERT_TRUE(app.SetOutcome(rows[5].id, -0.8));
    ASSERT_EQ(app.ImportOutcomes({{rows[4].id, true, 0}, {rows[502].id, false, 0.0}}, "a.csv"), 2);
    Open();
    const QTreeWidget *list = List();
    ASSERT_EQ(list->topLevelItemCount(), 500);
    // The expected colours are red for a rise, green for a fall, and grey for zero, 停牌 or no
    // outcome.
    const struct {
        int row;
        const char *text;
        QColor colour;
    } cases[] = {{1, "+1.25% ", QColor(200, 0, 0)}, {2, "停牌 ", QColor(90, 90, 90)},
                 {3, "-0.80% ", QColor(0, 128, 0)}, {4, "", QColor(90, 90, 90)},
                 {500, "0.00% ", QColor(90, 90, 90)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        const QTreeWidgetItem *item = list->topLevelItem(c.row - 1);
        // The order column is the row number plus 3, because orders 1 to 3 are not loaded.
        EXPECT_EQ(item->text(0), QStringLiteral("  %1").arg(c.row + 3));
        EXPECT_EQ(item->text(8), QString::fromUtf8(c.text));
        EXPECT_EQ(item->foreground(8).color(), c.colour);
    }
}

TEST_F(CUseHistoryDlgTest, SelectionShowsTheRecordsOrder)
{
    SaveThree();
    Open();
    const struct {
        int row;
        const char *label;
    } clicks[] = {{2, "选定第2条记录"}, {3, "选定第3条记录"}, {1, "选定第1条记录"}, {1, "选定第1条记录"}};
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.row);
        ClickRow(c.row);
        EXPECT_EQ(page->m_sel_no, c.row);
        EXPECT_EQ(Label(), c.label);
        EXPECT_TRUE(Shown("1087"));
        EXPECT_TRUE(Shown("1088"));
    }
}

TEST_F(CUseHistoryDlgTest, ClickingBelowTheRowsKeepsTheSelection)
{
    SaveThree();
    Open();
    ClickRow(2);
    QTreeWidget *list = List();
    const QRect last = list->visualItemRect(list->topLevelItem(2));
    // The point is 60 pixels below the last row, in empty viewport space; the page keeps its
    // selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(last.center().x(), last.bottom() + 60));
    EXPECT_EQ(Label(), "选定第2条记录");
    EXPECT_EQ(page->m_sel_no, 2);
    EXPECT_TRUE(Shown("1087"));
    EXPECT_TRUE(Shown("1088"));
}

TEST_F(CUseHistoryDlgTest, With600SavedTheListStartsAtOrder101AndDeletesThatOne)
{
    // With 600 rows the newest 500 load, so the list runs from order 101 (600 − 500 + 1) to 600.
    Fill(600);
    Open();
    ASSERT_EQ(List()->topLevelItemCount(), 500);
    QCoreApplication::processEvents(); // the view lays out its bars
    EXPECT_TRUE(List()->verticalScrollBar()->isVisible());
    EXPECT_FALSE(List()->horizontalScrollBar()->isVisible()) << "no bar over the last visible row";
    EXPECT_EQ(RowTexts(1).value(0), "  101");
    EXPECT_EQ(RowTexts(500).value(0), "  600");

    ClickRow(1);
    EXPECT_EQ(Label(), "选定第101条记录");
    // The scripted answer 1 accepts the confirmation question; the cancel test declines with 2.
    services.m_answers = {1};
    Click("1088");
    ASSERT_EQ(services.m_questions, std::vector<std::string>{"\r\n\r\n\r\n       真的要删除该条记录吗？"});

    // Row "101" is gone, not the oldest row of the table; the orders after it moved down by one.
    EXPECT_EQ(app.m_history.m_total_count, 599);
    // After the delete, 599 rows remain and the newest 500 are orders 100 to 599. Order 100 is
    // still the row named 100, and the row named 102 has moved down to order 101.
    const std::vector<std::string> names = LoadedNames();
    ASSERT_EQ(names.size(), 500u);
    EXPECT_EQ(names[0], "100");
    EXPECT_EQ(names[1], "102");
    EXPECT_EQ(RowTexts(1).mid(0, 3), (QStringList{"  100", "  2011-10-4", " 100"}));
    EXPECT_EQ(RowTexts(2).mid(0, 3), (QStringList{"  101", "  2011-10-4", " 102"}));

    // The list is refilled without a selection, and the label and buttons say so at once.
    EXPECT_TRUE(List()->selectedItems().isEmpty());
    EXPECT_EQ(Label(), "选定第  条记录");
    EXPECT_FALSE(Shown("1087"));
    EXPECT_FALSE(Shown("1088"));
}

TEST_F(CUseHistoryDlgTest, CancellingTheDeleteChangesNothing)
{
    SaveThree();
    Open();
    ClickRow(2);
    // The count of file copies is kept so the test can show that a declined delete makes no
    // backup.
    const std::size_t copies = services.m_copies.size();
    services.m_answers = {2};
    Click("1088");
    EXPECT_EQ(services.m_questions.size(), 1u);
    EXPECT_EQ(app.m_history.m_total_count, 3);
    EXPECT_EQ(List()->topLevelItemCount(), 3);
    ASSERT_EQ(List()->selectedItems().size(), 1);
    // Index 1 is list row 2, so the clicked row stays selected.
    EXPECT_EQ(List()->indexOfTopLevelItem(List()->selectedItems().first()), 1);
    EXPECT_EQ(Label(), "选定第2条记录");
    EXPECT_TRUE(Shown("1087"));
    EXPECT_TRUE(Shown("1088"));
    EXPECT_EQ(services.m_copies.size(), copies); // no backup either
}

// The old row number names the next record once a row is deleted: neither a second Delete nor View
// may act on it, before or after the list is refilled, until the user picks a row again.
TEST_F(CUseHistoryDlgTest, AfterADeleteNothingActsUntilTheUserPicksAgain)
{
    // Deleting row 1 leaves its number naming the next record. Deleting row 3 leaves it past the
    // end. Neither may be acted on.
    for (int deleted : {1, 3}) {
        SCOPED_TRACE(deleted);
        TempFolder data;
        // Each round gets its own folder and app, so it starts with three records; services and
        // owner are shared, so their logs are cleared.
        CPredictApp fresh(services, data.path(), data.file("tanvel.bak"));
        fresh.OpenDatabase();
        services.m_questions.clear();
        owner.m_requests.clear();
        for (int k = 1; k <= 3; ++k)
            ASSERT_TRUE(fresh.m_history.SaveCurrentRecord(
                Record(k, COleDateTime(2011, 10, 4), k, 3, 2, "时间起卦法", "无"))) << k;
        // The page is built on fresh, not on the fixture's app.
        page = std::make_unique<CUseHistoryDlg>(fresh, &owner);
        page->show();
        ClickRow(deleted);
        // Two accepting answers are queued, so a second delete would be confirmed and show up; the
        // checks below then expect only one question.
        services.m_answers = {1, 1};
        Click("1088");
        ASSERT_EQ(fresh.m_history.m_total_count, 2);
        EXPECT_FALSE(Shown("1087"));
        EXPECT_FALSE(Shown("1088"));
        EXPECT_EQ(Label(), "选定第  条记录");

        // These values would be overwritten by a View, so finding them unchanged shows that View
        // did nothing.
        fresh.SetTargetDate(COleDateTime(2013, 5, 6));
        fresh.SetCurrentRecord(5, 5, 1, "时间起卦法", "无");
        // Pressed in code, as a click that was already on its way would be.
        for (int round = 0; round < 2; ++round) {
            // click() emits the button's signals without a mouse event.
            Button("1088")->click();
            Button("1087")->click();
            QCoreApplication::sendPostedEvents(&owner);
            EXPECT_TRUE(owner.m_requests.empty());
            EXPECT_EQ(fresh.m_obj_date, COleDateTime(2013, 5, 6));
            EXPECT_EQ(fresh.m_current.m_top_gua, 5);
            EXPECT_EQ(services.m_questions.size(), 1u); // no second question
            EXPECT_EQ(fresh.m_history.m_total_count, 2);
            // Waiting past kResetPeriod lets the page's timed reset run, so the second round
            // repeats the checks after it.
            QTest::qWait(CUseHistoryDlg::kResetPeriod + 100); // and once the reset has run
        }

        // A new pick acts again.
        ClickRow(1);
        EXPECT_TRUE(Shown("1088"));
        // The page holds a reference to fresh, so it is destroyed before fresh goes out of scope
        // at the end of the round.
        page.reset();
    }
}

TEST_F(CUseHistoryDlgTest, ViewRebuildsTheReadingAndAsksForTheResultPage)
{
    SaveThree();
    Open();
    ClickRow(3);
    Click("1087");
    // View posts exactly one switch request, the pair shown.
    ASSERT_EQ(owner.m_requests, (std::vector<std::pair<int, int>>{{16, 15}}));
    EXPECT_EQ(app.m_obj_date, COleDateTime(2016, 12, 31, 23, 59, 59));
    const HistoryRecord &c = app.m_current;
    EXPECT_EQ(c.m_top_gua, 4);
    EXPECT_EQ(c.m_bottom_gua, 2);
    EXPECT_EQ(c.m_change_yao, 6);
    EXPECT_EQ(c.zhu_gua, "归妹");
    // The line text is rebuilt from m_change_yao 6, not copied from the saved 二爻动.
    EXPECT_EQ(c.yao, "六爻动");
    EXPECT_EQ(c.make_gua_way, "测字起卦法：天 地");
    EXPECT_EQ(c.peihe_way, "股票代码：600036");
    // The main hexagram object is rebuilt from the stored upper and lower numbers, and the
    // calendar is set to the saved year.
    ASSERT_NE(app.m_pZhuGua, nullptr);
    EXPECT_EQ(app.m_pZhuGua->GetGuaName(), "归妹");
    EXPECT_EQ(app.m_calendar.m_year, 2016);
    EXPECT_TRUE(services.m_alerts.empty());
}

TEST_F(CUseHistoryDlgTest, EmptyHistoryHelpAndReturn)
{
    Open();
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    // A click in an empty list selects nothing, so the 1087 and 1088 buttons stay hidden.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    EXPECT_FALSE(Shown("1087"));
    EXPECT_FALSE(Shown("1088"));

    Click("1052");
    EXPECT_EQ(services.m_questions,
              std::vector<std::string>{"\r\n\r\n    用鼠标点击选择一条记录之后，点击【查看】按钮，可以查看该次预测的详细内容。"
                                       "\r\n\r\n    点击【删除】按钮，可以删除这条记录。"});
    Click("1015");
    EXPECT_EQ(owner.m_requests, (std::vector<std::pair<int, int>>{{16, 0}}));
}

// The history page inside the real main window.
class HistoryPageOnly : public CPageFactory {
public:
    // Only the history step gets a real CUseHistoryDlg. Every other step gets a plain widget named
    // after its step number, with a viewing property, so CMainDlg can switch to it.
    explicit HistoryPageOnly(CPredictApp &app) : m_app(app) {}
    QWidget *CreatePage(int step, QObject *owner, bool viewing) override
    {
        if (step == kStepHistory)
            return new CUseHistoryDlg(m_app, owner);
        auto *page = new QWidget;
        page->setObjectName(QString::number(step));
        page->setProperty("viewing", viewing);
        return page;
    }
    // The setup dialog reports false and the about box does nothing.
    bool RunSetupDialog(QWidget *, COleDateTime &) override { return false; }
    void RunAboutBox(QWidget *) override {}

private:
    CPredictApp &m_app;
};

TEST_F(CUseHistoryDlgTest, ViewingFromTheMainWindowShowsTheSavedDateInTheHeader)
{
    SaveThree();
    // The target date is set to 2013, so a header showing 2011 after View can only come from the
    // saved record.
    app.SetTargetDate(COleDateTime(2013, 5, 6));
    HistoryPageOnly factory(app);
    CMainDlg dlg(app, factory);
    dlg.show();
    QTest::mouseClick(dlg.findChild<CPictureButton *>("1002"), Qt::LeftButton);
    ASSERT_EQ(dlg.m_page, kStepHistory);
    auto *history = dlg.findChild<CUseHistoryDlg *>();
    ASSERT_NE(history, nullptr);
    // The header is empty while the history page is shown.
    EXPECT_EQ(dlg.dateText(), "");

    auto *list = history->findChild<QTreeWidget *>("1085");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->topLevelItem(0)).center());
    QTest::mouseClick(history->findChild<CPictureButton *>("1087"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(&dlg);

    EXPECT_EQ(dlg.m_page, kStepResult);
    EXPECT_TRUE(dlg.m_viewing);
    // After View, the header shows the saved record's solar date together with its lunar and
    // stem-branch forms.
    EXPECT_EQ(dlg.dateText(), "拟测日期  阳历:2011-10-4  阴历:九月初八  辛卯年丁酉月壬辰日");
    EXPECT_EQ(app.m_current.zhu_gua, "同人");
}

} // namespace
