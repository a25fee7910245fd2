// The journal through the real main window and pages, with the outside world scripted: a saved
// prediction gets its outcome in the outcome dialog, the statistics page shows it, the prediction
// is deleted and its outcome goes with it.

#include "CMainDlg.h"
#include "CPageHost.h"
#include "CPages.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "CSwitchPageEvent.h"
#include "journal/CUseJournalDlg.h"
#include "journal/COutcomeDlg.h"
#include "TempFolder.h"
#include "WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace tanvel;

namespace {

QAbstractButton *PageButton(CMainDlg &dlg, const char *id)
{
    QWidget *page = dlg.pageHost()->CurrentPage();
    return page ? page->findChild<QAbstractButton *>(id) : nullptr;
}

// Runs `step` on the outcome dialog: it runs modally inside the click, so a timer set before the
// click fires inside its event loop.
void OnOutcomeDialog(QObject *context, const std::function<void(COutcomeDlg &)> &step)
{
    QTimer::singleShot(0, context, [step] {
        if (auto *dlg = qobject_cast<COutcomeDlg *>(QApplication::activeModalWidget()))
            step(*dlg);
    });
}

void SelectFirstRow(CMainDlg &dlg)
{
    auto *list = dlg.pageHost()->CurrentPage()->findChild<QTreeWidget *>("1085");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->topLevelItemCount(), 0);
    list->setCurrentItem(list->topLevelItem(0));
}

class JournalFlowTest : public testing::Test {
protected:
    JournalFlowTest() : app(services, folder.path(), backup.file("tanvel.bak")) {}

    void SetUp() override
    {
        services.m_now = COleDateTime(2011, 10, 5, 16, 0, 0);
        app.OpenDatabase();
    }

    // Saves a reading through the result page's save button.
    void SaveThroughResultPage(CMainDlg &dlg, int day, const char *combination)
    {
        app.SetTargetDate(COleDateTime(2011, 10, day));
        app.SetCurrentRecord(1, 1, 1, "时间起卦法", combination); // 乾, line 1: 75, 70, 40
        QCoreApplication::postEvent(&dlg, new CSwitchPageEvent(kStepConfirm, kStepResult));
        ASSERT_TRUE(WaitFor([&] { return dlg.m_page == kStepResult; }));
        PageButton(dlg, "1016")->click();
        QCoreApplication::postEvent(&dlg, new CSwitchPageEvent(kStepResult, kStepNone));
        ASSERT_TRUE(WaitFor([&] { return dlg.m_page == kStepNone; }));
    }

    std::vector<JournalRow> Rows()
    {
        std::vector<JournalRow> rows;
        EXPECT_TRUE(app.m_journal.ReadAll(rows));
        return rows;
    }

    TempFolder folder, backup;
    CScriptedServices services;
    CPredictApp app;
};

TEST_F(JournalFlowTest, RecordAnOutcomeSeeItCountedDeleteThePredictionAndTheOutcomeGoes)
{
    CPages pages(app);
    CMainDlg dlg(app, pages);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    SaveThroughResultPage(dlg, 4, "无");
    ASSERT_EQ(app.m_history.m_total_count, 1);

    dlg.findChild<QAbstractButton *>("1002")->click(); // history
    ASSERT_EQ(dlg.m_page, kStepHistory);
    SelectFirstRow(dlg);
    QAbstractButton *record = PageButton(dlg, "1094");
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(record->isVisible());

    // Bad text first: a notice, the dialog stays; then a real value.
    int tries = 0;
    OnOutcomeDialog(&dlg, [&](COutcomeDlg &outcome) {
        outcome.valueEdit()->setText(QStringLiteral("1,25"));
        outcome.findChild<QAbstractButton *>("1")->click();
        ++tries;
        outcome.valueEdit()->setText(QStringLiteral("+1.25"));
        outcome.findChild<QAbstractButton *>("1")->click();
        ++tries;
    });
    const std::size_t copiesBefore = services.m_copies.size();
    record->click();
    EXPECT_EQ(tries, 2);
    ASSERT_FALSE(services.m_questions.empty());
    EXPECT_EQ(services.m_questions.back(), COutcomeDlg::kBadValue);
    std::vector<JournalRow> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows[0].has_outcome);
    EXPECT_DOUBLE_EQ(rows[0].change, 1.25);
    EXPECT_TRUE(rows[0].by_hand);
    EXPECT_EQ(services.m_copies.size(), copiesBefore + 1) << "the change is backed up at once";
    auto *list = dlg.pageHost()->CurrentPage()->findChild<QTreeWidget *>("1085");
    EXPECT_EQ(list->topLevelItem(0)->text(8), QStringLiteral("+1.25% ")) << "the list shows it at once";

    PageButton(dlg, "1095")->click(); // 结果统计
    ASSERT_TRUE(WaitFor([&] { return dlg.m_page == kStepJournal; }));
    auto *stats = qobject_cast<CUseJournalDlg *>(dlg.pageHost()->CurrentPage());
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->stats().count, 1);
    EXPECT_EQ(stats->stats().calls, 1);
    EXPECT_EQ(stats->stats().hits, 1); // 涨势 75 on a day that rose
    EXPECT_TRUE(stats->SummaryText().contains(QStringLiteral("有实际结果的：1 条")));
    EXPECT_EQ(stats->VerdictText(), QString::fromUtf8(kTooFewText));

    PageButton(dlg, "1015")->click(); // return
    ASSERT_TRUE(WaitFor([&] { return dlg.m_page == kStepNone; }));
    dlg.findChild<QAbstractButton *>("1002")->click();
    SelectFirstRow(dlg);
    services.m_answers = {1};
    PageButton(dlg, "1088")->click(); // delete, confirmed
    EXPECT_EQ(app.m_history.m_total_count, 0);
    EXPECT_TRUE(Rows().empty());
    // The outcome row itself is gone, not only unreachable.
    HistoryStore check([](const std::string &) {});
    ASSERT_TRUE(check.Open(app.databasePath()));
    JournalStore journal(check);
    std::vector<JournalRow> left;
    ASSERT_TRUE(journal.ReadAll(left));
    EXPECT_TRUE(left.empty());

    // The left column's button opens the page too, from an empty page area.
    dlg.findChild<QAbstractButton *>("1009")->click();
    EXPECT_EQ(dlg.m_page, kStepJournal);
    EXPECT_TRUE(services.m_alerts.empty()) << services.m_alerts.front();
}

TEST_F(JournalFlowTest, OnlyTheHistoryPageSwitchesToTheStatistics)
{
    CPages pages(app);
    CMainDlg dlg(app, pages);
    dlg.show();
    const struct {
        int from, to, step;
    } cases[] = {
        {kStepResult, kStepJournal, kStepNone},   // not a transition of the table
        {kStepMethod, kStepJournal, kStepNone},
        {kStepHistory, kStepJournal, kStepJournal},
        {kStepJournal, kStepResult, kStepJournal}, // ignored: the page stays
        {kStepJournal, kStepNone, kStepNone},
    };
    for (const auto &c : cases) {
        QCoreApplication::postEvent(&dlg, new CSwitchPageEvent(c.from, c.to));
        QCoreApplication::sendPostedEvents(&dlg);
        EXPECT_EQ(dlg.m_page, c.step) << c.from << " -> " << c.to;
    }
}

// A day that has not come and a weekend day take no outcome: a notice, and no dialog.
TEST_F(JournalFlowTest, AFutureOrWeekendDayGetsANoticeAndNoDialog)
{
    CPages pages(app);
    CMainDlg dlg(app, pages);
    dlg.show();
    const struct {
        int day;
        std::string notice;
    } cases[] = {{7, COutcomeDlg::kFuture},
                 {1, "\r\n\r\n    这条预测的日期是星期六，股市休市，\r\n    当天没有涨跌幅可以记录。"},
                 {2, "\r\n\r\n    这条预测的日期是星期日，股市休市，\r\n    当天没有涨跌幅可以记录。"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day);
        SaveThroughResultPage(dlg, c.day, "无");
        dlg.findChild<QAbstractButton *>("1002")->click();
        auto *list = dlg.pageHost()->CurrentPage()->findChild<QTreeWidget *>("1085");
        list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
        PageButton(dlg, "1094")->click(); // no dialog comes up: the click returns at once
        ASSERT_FALSE(services.m_questions.empty());
        EXPECT_EQ(services.m_questions.back(), c.notice);
        EXPECT_FALSE(Rows().back().has_outcome);
        PageButton(dlg, "1015")->click(); // back to an empty page area for the next save
        ASSERT_TRUE(WaitFor([&] { return dlg.m_page == kStepNone; }));
    }
}

// A weekend prediction that holds an outcome from an earlier version opens, so the value can be
// cleared, but takes no new one.
TEST_F(JournalFlowTest, AWeekendDaysOldOutcomeCanOnlyBeCleared)
{
    app.SetTargetDate(COleDateTime(2011, 10, 1));
    app.SetCurrentRecord(1, 1, 1, "时间起卦法", "无");
    ASSERT_TRUE(app.SaveCurrentRecord());
    ASSERT_TRUE(app.SetOutcome(Rows()[0].id, 0.5));
    COutcomeDlg dlg(app, Rows()[0]);
    QTimer::singleShot(0, &dlg, [&] {
        dlg.valueEdit()->setText(QStringLiteral("0.7"));
        dlg.findChild<QAbstractButton *>("1")->click();
        EXPECT_NE(services.m_questions.back().find("星期六"), std::string::npos);
        dlg.findChild<QAbstractButton *>("1104")->click();
    });
    EXPECT_EQ(dlg.exec(), 1);
    EXPECT_FALSE(Rows()[0].has_outcome);
}

TEST_F(JournalFlowTest, LeavingAResultPageForTheStatisticsAsksFirst)
{
    CPages pages(app);
    CMainDlg dlg(app, pages);
    dlg.show();
    app.SetTargetDate(COleDateTime(2011, 10, 4));
    app.SetCurrentRecord(1, 1, 1, "时间起卦法", "无");
    QCoreApplication::postEvent(&dlg, new CSwitchPageEvent(kStepConfirm, kStepResult));
    ASSERT_TRUE(WaitFor([&] { return dlg.m_page == kStepResult; }));
    services.m_answers = {2};
    dlg.findChild<QAbstractButton *>("1009")->click();
    EXPECT_EQ(dlg.m_page, kStepResult);
    ASSERT_EQ(services.m_questions.size(), 1u);
    EXPECT_NE(services.m_questions[0].find("是否要终止当前的预测过程"), std::string::npos);
    services.m_answers = {1};
    dlg.findChild<QAbstractButton *>("1009")->click();
    EXPECT_EQ(dlg.m_page, kStepJournal);
}

TEST_F(JournalFlowTest, TheOutcomeDialogRefusesAbsurdValuesAndClearsARecordedOne)
{
    app.SetTargetDate(COleDateTime(2011, 10, 4));
    app.SetCurrentRecord(1, 1, 1, "时间起卦法", "无");
    ASSERT_TRUE(app.SaveCurrentRecord());
    JournalRow row = Rows()[0];

    const struct {
        const char *text;
        bool written;
    } cases[] = {{"2000", false}, {"-100.5", false}, {"", false}, {"abc", false}, {"－０.８％", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        COutcomeDlg dlg(app, row);
        EXPECT_FALSE(dlg.findChild<QAbstractButton *>("1104")->isVisibleTo(&dlg)) << "nothing to clear yet";
        services.m_questions.clear();
        int result = 0;
        QTimer::singleShot(0, &dlg, [&] {
            dlg.valueEdit()->setText(QString::fromUtf8(c.text));
            dlg.findChild<QAbstractButton *>("1")->click();
            if (dlg.isVisible())
                dlg.findChild<QAbstractButton *>("2")->click(); // still open after a notice: cancel
        });
        result = dlg.exec();
        EXPECT_EQ(result, c.written ? 1 : 2);
        EXPECT_EQ(Rows()[0].has_outcome, c.written);
        if (!c.written) {
            ASSERT_EQ(services.m_questions.size(), 1u);
            EXPECT_EQ(services.m_questions[0], COutcomeDlg::kBadValue);
        }
    }
    row = Rows()[0];
    EXPECT_DOUBLE_EQ(row.change, -0.8);

    // Enter in the value box presses OK once: one notice for bad text, not two.
    {
        COutcomeDlg enter(app, row);
        services.m_questions.clear();
        QTimer::singleShot(0, &enter, [&] {
            enter.valueEdit()->setText(QStringLiteral("abc"));
            QTest::keyClick(enter.valueEdit(), Qt::Key_Return);
            enter.reject();
        });
        enter.exec();
        EXPECT_EQ(services.m_questions.size(), 1u);
    }

    // 清除 asks first: declined, the value stays and the dialog with it.
    COutcomeDlg dlg(app, row);
    EXPECT_EQ(dlg.valueEdit()->text(), QStringLiteral("-0.80"));
    EXPECT_TRUE(dlg.findChild<QAbstractButton *>("1104")->isVisibleTo(&dlg));
    const std::size_t copies = services.m_copies.size();
    services.m_questions.clear();
    services.m_answers = {2, 1};
    QTimer::singleShot(0, &dlg, [&] {
        dlg.findChild<QAbstractButton *>("1104")->click();
        EXPECT_TRUE(Rows()[0].has_outcome);
        EXPECT_TRUE(dlg.isVisible());
        dlg.findChild<QAbstractButton *>("1104")->click();
    });
    EXPECT_EQ(dlg.exec(), 1);
    EXPECT_EQ(services.m_questions, (std::vector<std::string>{COutcomeDlg::kAskClear, COutcomeDlg::kAskClear}));
    EXPECT_FALSE(Rows()[0].has_outcome);
    EXPECT_EQ(services.m_copies.size(), copies + 1);
}

} // namespace
