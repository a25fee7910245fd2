/*
 * Exercises CMainDlg, the 1000×700 main window, with StubPages standing in for the pages and
 * CScriptedServices answering questions and recording alerts, help calls and file copies. Pages
 * change only by CSwitchPageEvent(from, to), which Post delivers at once. The dialog takes such an
 * event only when from is the page in front and to is a step that page may lead to; it then builds
 * the new page and deletes the old one. Buttons, found by their object names, start a prediction
 * and open the history, the profile, help, about and the journal, and some ask before leaving a
 * prediction under way. The exit tests check that pages close first, then the connection, then the
 * backup is written; the start tests check that the database opens once, after the first paint or
 * at the first press that needs it.
 */
#include "CMainDlg.h"
#include "CPageFactory.h"
#include "CPageHost.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "CSwitchPageEvent.h"
#include "HistoryRows.h"
#include "ProgramSetup.h"
#include "ShowActive.h"
#include "TempFolder.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace tanvel;

namespace {

// Pages as plain widgets named after their step; the setup dialog answers as scripted.
class StubPages : public CPageFactory {
public:
    // Each page is a bare widget whose object name is its step number, so ShownPage can compare it
    // with a step. created keeps the steps built in order, and the viewing flag is stored as a
    // property for the tests to read back.
    QWidget *CreatePage(int step, QObject *, bool viewing) override
    {
        auto *page = new QWidget;
        page->setObjectName(QString::number(step));
        page->setProperty("viewing", viewing);
        created.push_back(step);
        return page;
    }
    // onSetup runs first, so a test sees the state at the moment the setup dialog appears. Then
    // the scripted date is handed back, and setupAnswer decides whether the dialog counts as
    // accepted; false acts as Cancel.
    bool RunSetupDialog(QWidget *, COleDateTime &date) override
    {
        if (onSetup)
            onSetup();
        ++setupRuns;
        date = setupDate;
        return setupAnswer;
    }
    void RunAboutBox(QWidget *) override { ++aboutRuns; }

    std::vector<int> created;
    std::function<void()> onSetup;
    int setupRuns = 0;
    int aboutRuns = 0;
    bool setupAnswer = true;
    // The date that every accepted setup dialog gives the application.
    COleDateTime setupDate{2011, 10, 4};
};

class CMainDlgTest : public testing::Test {
protected:
    // Members are built in declaration order: the folders, services and pages exist before app,
    // and app exists before dlg, which is built on it. The database is opened here, before any
    // test clicks.
    CMainDlgTest() : app(services, folder.path(), backup.file("tanvel.bak")), dlg(app, pages)
    {
        app.OpenDatabase();
    }

    void Post(int from, int to)
    {
        // sendPostedEvents handles the queued switch right away, so the caller can check its
        // effect without running an event loop.
        QCoreApplication::postEvent(&dlg, new CSwitchPageEvent(from, to));
        QCoreApplication::sendPostedEvents(&dlg);
    }
    QString ShownPage() const
    {
        QWidget *p = dlg.pageHost()->CurrentPage();
        // Empty when the page area is hidden or holds no page; otherwise the step number the page
        // was named after.
        return dlg.pageHost()->isVisibleTo(&dlg) && p ? p->objectName() : QString();
    }
    // Brings the window to a step through the accepted path.
    void GoTo(int step)
    {
        Click("1000");
        // The method page reports its choice counted from 1, so step − kStepTime + 1 turns a step
        // into that choice: kStepTime itself is choice 1.
        if (step >= kStepTime && step <= kStepWord)
            Post(kStepMethod, step - kStepTime + 1);
        // Steps from the confirm step on are reached through choice 1 and then the confirm step.
        // History and profile are the exceptions, since they have their own buttons.
        if (step >= kStepConfirm && step != kStepHistory && step != kStepProfile) {
            Post(kStepMethod, 1);
            Post(kStepTime, kStepConfirm);
        }
        if (step == kStepResult)
            Post(kStepConfirm, kStepResult);
        if (step == kStepHistory)
            Click("1002");
        if (step == kStepProfile)
            Click("1001");
        // Stops the calling test when the path did not arrive at the step.
        ASSERT_EQ(dlg.m_page, step);
    }
    void Click(const char *button)
    {
        auto *b = dlg.findChild<QAbstractButton *>(button);
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }

    TempFolder folder;
    TempFolder backup;
    CScriptedServices services;
    StubPages pages;
    CPredictApp app;
    CMainDlg dlg;
};

TEST_F(CMainDlgTest, StartsWithNoPageAndItsControlsInPlace)
{
    EXPECT_EQ(dlg.windowTitle(), "周易Quillon V1.8");
    EXPECT_EQ(dlg.size(), QSize(1000, 700));
    EXPECT_EQ(dlg.m_page, 0);
    EXPECT_EQ(ShownPage(), "");
    // The page area fills the window to its right and bottom edges: 190 + 810 = 1000 and 110 + 590
    // = 700.
    EXPECT_EQ(dlg.pageHost()->geometry(), QRect(190, 110, 810, 590));
    const struct {
        const char *id;
        int y;
    } buttons[] = {{"1000", 98}, {"1002", 150}, {"1001", 202}, {"1003", 262}, {"1004", 314}, {"1006", 646}};
    for (const auto &b : buttons) {
        auto *w = dlg.findChild<QWidget *>(b.id);
        ASSERT_NE(w, nullptr) << b.id;
        EXPECT_EQ(w->geometry(), QRect(3, b.y, 158, 51)) << b.id;
        EXPECT_FALSE(w->toolTip().isEmpty()) << b.id;
    }
    EXPECT_EQ(dlg.findChild<QWidget *>("1075")->geometry(), QRect(447, 79, 516, 21));
    EXPECT_TRUE(services.m_alerts.empty()); // a missing backup is no error
}

TEST_F(CMainDlgTest, StartButtonSetsTheDateAndShowsTheMethodChoice)
{
    Click("1000");
    EXPECT_EQ(pages.setupRuns, 1);
    EXPECT_EQ(dlg.m_page, kStepMethod);
    EXPECT_EQ(ShownPage(), "10");
    // The date comes from the stub setup dialog. No question is asked because no prediction was
    // under way.
    EXPECT_EQ(app.m_obj_date, COleDateTime(2011, 10, 4));
    EXPECT_EQ(dlg.dateText(), "拟测日期  阳历:2011-10-4  阴历:九月初八  辛卯年丁酉月壬辰日");
    EXPECT_TRUE(services.m_questions.empty());
}

TEST_F(CMainDlgTest, AcceptedTransitions)
{
    struct Case {
        int from, to;
        int shown;
        bool viewing;
    };
    const Case cases[] = {
        {10, 1, 11, false}, {10, 2, 12, false}, {10, 3, 13, false}, {11, 14, 14, false}, {12, 14, 14, false},
        {13, 14, 14, false}, {14, 15, 15, false}, {16, 15, 15, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // Set by hand, since a switch is taken only from the page in front.
        dlg.m_page = c.from; // the sender is the page shown
        QPointer<QWidget> before = dlg.pageHost()->CurrentPage();
        Post(c.from, c.to);
        EXPECT_EQ(dlg.m_page, c.shown);
        EXPECT_EQ(ShownPage(), QString::number(c.shown));
        EXPECT_EQ(dlg.m_viewing, c.viewing);
        EXPECT_EQ(dlg.pageHost()->CurrentPage()->property("viewing").toBool(), c.viewing);
        // The first case may start with no page; otherwise the QPointer must have been nulled by
        // the old page's deletion.
        if (before) {
            EXPECT_TRUE(before.isNull()) << "the previous page is destroyed";
        }
    }
}

TEST_F(CMainDlgTest, ViewingASavedPredictionShowsItsDate)
{
    GoTo(kStepHistory);
    // The history page shows no target date until a saved prediction is opened.
    EXPECT_EQ(dlg.dateText(), "");
    app.SetTargetDate(COleDateTime(2014, 11, 22)); // as the history page does before its request
    Post(kStepHistory, kStepResult);
    EXPECT_EQ(dlg.dateText(), "拟测日期  阳历:2014-11-22  阴历:十月初一  甲午年乙亥月丁酉日");
}

TEST_F(CMainDlgTest, IgnoredTransitionsChangeNothing)
{
    GoTo(kStepTime);
    QWidget *page = dlg.pageHost()->CurrentPage();
    // Each pair either names a sender that is not the time page in front, or asks for a step that
    // page cannot reach, including negative and unknown numbers. None may change the page.
    const int ignored[][2] = {{10, 4},  {10, 0 + 14}, {11, 15}, {11, 13}, {14, 16}, {15, 14}, {16, 14},
                              {17, 15}, {0, 10},      {12, 12}, {99, 15}, {11, -1}, {10, 10}};
    for (const auto &t : ignored) {
        Post(t[0], t[1]);
        EXPECT_EQ(dlg.m_page, kStepTime) << t[0] << " -> " << t[1];
        EXPECT_EQ(dlg.pageHost()->CurrentPage(), page);
    }
    Post(kStepTime, 0); // closes the page area, from any page
    EXPECT_EQ(dlg.m_page, 0);
    EXPECT_FALSE(dlg.pageHost()->isVisibleTo(&dlg));
}

TEST_F(CMainDlgTest, QuestionsBeforeLeavingAPrediction)
{
    const std::string casting = "\r\n\r\n\r\n     是否要中止当前的起卦预测过程？";
    const std::string viewing = "\r\n\r\n\r\n       是否要停止当前的查看过程？";
    const std::string result =
        "\r\n\r\n    是否要终止当前的预测过程？\r\n\r\n    如果预测结果未做保存，请点击【取消】，然后保存。";
    struct Case {
        int step;
        bool viewing;
        std::string question; // empty: none
    };
    // No question is asked on the empty window, the method choice or steps 16 and 17. Steps 11 to
    // 14 ask about the casting and 15 about the result, while 15 with a saved prediction shown
    // asks about the viewing.
    const Case cases[] = {{0, false, ""},       {10, false, ""},       {11, false, casting}, {12, false, casting},
                          {13, false, casting}, {14, false, casting},  {15, false, result},  {15, true, viewing},
                          {16, false, ""},      {17, false, ""}};
    for (const Case &c : cases) {
        for (const char *button : {"1000", "1002", "1001"}) {
            SCOPED_TRACE(testing::Message() << "step " << c.step << (c.viewing ? " viewing" : "") << " button " << button);
            // Set directly: the question depends only on the step and the viewing flag, not on the
            // page actually shown.
            dlg.m_page = c.step;
            dlg.m_viewing = c.viewing;
            services.m_questions.clear();
            // Cancel, so any question asked stops the button, while a button that asks nothing
            // goes on and builds a page.
            services.m_answers = {2}; // Cancel
            const int setups = pages.setupRuns;
            const std::size_t created = pages.created.size();
            Click(button);
            if (c.question.empty()) {
                EXPECT_TRUE(services.m_questions.empty());
                EXPECT_GT(pages.created.size(), created); // the button went ahead
            } else {
                EXPECT_EQ(services.m_questions, std::vector<std::string>{c.question});
                EXPECT_EQ(dlg.m_page, c.step); // Cancel changes nothing
                EXPECT_EQ(pages.setupRuns, setups);
                EXPECT_EQ(pages.created.size(), created);
            }
        }
    }
}

TEST_F(CMainDlgTest, CancelledSetupKeepsTheResultPage)
{
    GoTo(kStepResult);
    QWidget *page = dlg.pageHost()->CurrentPage();
    pages.setupAnswer = false;
    // OK to the question about leaving the result. The setup dialog is then cancelled, so this
    // second setup run (the first was in GoTo) leaves the result page as it was.
    services.m_answers = {1};
    Click("1000");
    EXPECT_EQ(pages.setupRuns, 2);
    EXPECT_EQ(dlg.m_page, kStepResult);
    EXPECT_EQ(dlg.pageHost()->CurrentPage(), page);
}

TEST_F(CMainDlgTest, HelpAndAbout)
{
    Click("1003");
    // The help book is looked for in the program's folder.
    EXPECT_EQ(services.m_help, std::vector<std::string>{folder.file("help.chm")});
    Click("1004");
    EXPECT_EQ(pages.aboutRuns, 1);
}

// F1 opens the help book at the topic of the page in front.
TEST_F(CMainDlgTest, F1OpensTheHelpOfThePageInFront)
{
    // The window has to be active for the F1 key press to reach it.
    ASSERT_TRUE(ShowActive(&dlg));
    const struct {
        std::function<void()> go;
        const char *topic;
    } cases[] = {
        {[] {}, "mainwin.htm"},
        {[&] { Click("1000"); }, "method.htm"},
        {[&] { Post(kStepMethod, 2); }, "number.htm"},
        {[&] { Post(kStepNumber, kStepConfirm); }, "confirm.htm"},
        {[&] { Post(kStepConfirm, kStepResult); }, "result.htm"},
        {[&] { Click("1002"); }, "history.htm"},
        {[&] { Post(kStepHistory, kStepResult); }, "result.htm"}, // a saved prediction
        {[&] { Click("1001"); }, "profile.htm"},
        {[&] { Click("1009"); }, "journal.htm"},
        {[&] { Post(kStepJournal, kStepNone); }, "mainwin.htm"},
    };
    // Cases run in order, each starting where the one before left the window. The expected call is
    // the help book followed by ::/ and the topic.
    for (const auto &c : cases) {
        c.go();
        const std::size_t before = services.m_help.size();
        QTest::keyClick(&dlg, Qt::Key_F1);
        ASSERT_EQ(services.m_help.size(), before + 1) << c.topic;
        EXPECT_EQ(services.m_help.back(), folder.file("help.chm") + "::/" + c.topic);
    }
}

// Checks, at the moment the backup is written, that the page and the connection are gone.
class OrderCheckingServices : public CScriptedServices {
public:
    // Takes the check's snapshot at the moment of each copy, before the copy itself runs, so the
    // order of the exit steps can be seen.
    bool copyFile(const std::string &from, const std::string &to) override
    {
        if (check)
            stateAtBackup = check();
        return CScriptedServices::copyFile(from, to);
    }
    std::function<std::string()> check;
    std::string stateAtBackup;
};

TEST(CMainDlgExit, ClosesPagesThenTheConnectionThenWritesTheBackup)
{
    TempFolder folder, backup;
    OrderCheckingServices services;
    CPredictApp app(services, folder.path(), backup.file("tanvel.bak"));
    app.OpenDatabase();
    StubPages pages;
    CMainDlg dlg(app, pages);
    dlg.findChild<QAbstractButton *>("1000")->click();
    QPointer<QWidget> page = dlg.pageHost()->CurrentPage();
    ASSERT_FALSE(page.isNull());

    services.m_answers = {2};
    // ExitSteps returns false when the exit question is answered with Cancel, leaving page and
    // connection as they were.
    EXPECT_FALSE(dlg.ExitSteps()); // Cancel: nothing happens
    EXPECT_FALSE(page.isNull());
    EXPECT_TRUE(app.m_history.IsOpen());

    services.check = [&] {
        return std::string(page.isNull() ? "page gone" : "page alive") +
               (app.m_history.IsOpen() ? ", open" : ", closed");
    };
    // Without a change since the last backup the exit would copy nothing, and check would never
    // run.
    ASSERT_TRUE(AddHistoryRows(app.databasePath(), 1)); // a change the exit has to back up
    services.m_answers = {1};
    EXPECT_TRUE(dlg.ExitSteps());
    // The page was destroyed and the connection closed before the copy began.
    EXPECT_EQ(services.stateAtBackup, "page gone, closed");
    EXPECT_EQ(services.m_questions.back(),
              "\r\n\r\n  您真的要退出吗？\r\n\r\n  如果当前有预测内容未保存，请点击【取消】，保存后再退出。");
    EXPECT_TRUE(std::filesystem::exists(backup.file("tanvel.bak")));
}

TEST(CMainDlgExit, EscapeTakesTheExitSteps)
{
    TempFolder folder, backup;
    CScriptedServices services;
    CPredictApp app(services, folder.path(), backup.file("tanvel.bak"));
    app.OpenDatabase();
    StubPages pages;
    CMainDlg dlg(app, pages);
    dlg.show();
    services.m_answers = {2};
    // Escape asks the exit question rather than closing the window outright.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible()); // Cancel keeps the program running
    EXPECT_EQ(services.m_questions.size(), 1u);
    services.m_answers = {1};
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(app.m_history.IsOpen());
    EXPECT_TRUE(std::filesystem::exists(backup.file("tanvel.bak")));
}

TEST(CMainDlgStart, RunsOnWhenTheDatabaseCannotBeOpened)
{
    TempFolder folder, backup;
    // A folder stands in the database's path. The two alerts below are the only report, and the
    // window still works without a database.
    std::filesystem::create_directory(folder.file("tanvel.mdb")); // no file at all can be opened there
    CScriptedServices services;
    CPredictApp app(services, folder.path(), backup.file("tanvel.bak"));
    app.OpenDatabase();
    EXPECT_EQ(services.m_alerts, (std::vector<std::string>{"连接数据库失败!", "读取数据库history表失败!"}));
    StubPages pages;
    CMainDlg dlg(app, pages);
    dlg.findChild<QAbstractButton *>("1000")->click();
    EXPECT_EQ(dlg.m_page, kStepMethod);
}

// The user quits before the store was opened (the window barely shown): nothing is restored,
// created or backed up, then or later, and the backup keeps its rows for the next start.
TEST(CMainDlgStart, QuittingBeforeTheStoreOpenedWritesNothing)
{
    TempFolder folder, backup;
    {
        CScriptedServices services;
        CPredictApp earlier(services, folder.path(), backup.file("tanvel.bak"));
        earlier.OpenDatabase();
        ASSERT_TRUE(AddHistoryRows(folder.file("tanvel.mdb"), 3));
        earlier.CloseDatabase();
    }
    // The backup, written by the earlier close, is now the only holder of the three rows.
    std::filesystem::remove(folder.file("tanvel.mdb")); // unpacked afresh: the backup holds the rows
    CScriptedServices services;
    CPredictApp app(services, folder.path(), backup.file("tanvel.bak"));
    StubPages pages;
    CMainDlg dlg(app, pages);
    // The database is set to open after the window's first paint. The exit comes before any paint,
    // so that open must never take place.
    OpenAfterFirstPaint(dlg, [&] { app.OpenDatabase(); });
    ASSERT_TRUE(dlg.ExitSteps());
    dlg.show(); // a paint that comes after the exit
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Events are flushed twice after the window is exposed, so that a deferred open, had it been
    // left waiting, would have run.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(app.m_history.IsOpen());
    EXPECT_TRUE(services.m_copies.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.file("tanvel.mdb")));
    // Inspect reads the backup file directly; its three rows are untouched.
    EXPECT_EQ(HistoryStore::Inspect(backup.file("tanvel.bak"), false).rows, 3);
}

// The main window shows before the database opens. A press of the history button that comes first
// opens it and waits; the start button's setup dialog shows at once, before the store opens (it
// opens the store once drawn, or at OK). Either way the store opens once.
TEST(CMainDlgStart, APressBeforeTheStoreOpenedWaitsOnlyForWhatItNeeds)
{
    TempFolder folder, backup;
    {
        // A store made with a no-op alert handler, then given three rows, so a start finds a
        // database but no backup.
        HistoryStore store([](const std::string &) {});
        ASSERT_TRUE(store.Open(folder.file("tanvel.mdb")));
        store.Close();
        ASSERT_TRUE(AddHistoryRows(folder.file("tanvel.mdb"), 3));
    }
    for (const char *button : {"1000", "1002"}) {
        SCOPED_TRACE(button);
        CScriptedServices services;
        CPredictApp app(services, folder.path(), backup.file("tanvel.bak"));
        StubPages pages;
        bool openAtSetup = true;
        // Records whether the store was open when the setup dialog appeared. It stays true if the
        // dialog never ran, which makes the check below fail.
        pages.onSetup = [&] { openAtSetup = app.m_history.IsOpen(); };
        CMainDlg dlg(app, pages);
        int opened = 0;
        OpenAfterFirstPaint(dlg, [&] {
            ++opened;
            app.OpenDatabase();
        });
        EXPECT_FALSE(app.m_history.IsOpen());
        dlg.findChild<QAbstractButton *>(button)->click();
        // The start button shows its setup dialog before the store opens. The history button opens
        // the store on the spot and loads its three rows.
        if (std::string(button) == "1000") {
            EXPECT_FALSE(openAtSetup) << "the setup dialog waited for the store";
        } else {
            EXPECT_TRUE(app.m_history.IsOpen());
            EXPECT_EQ(app.m_history.m_total_count, 3);
        }
        dlg.show();
        // Waits for the deferred open, which runs after the first paint whichever button came
        // first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened > 0; }));
        EXPECT_TRUE(app.m_history.IsOpen());
        EXPECT_EQ(app.m_history.m_total_count, 3);
        const auto copies = services.m_copies.size();
        app.OpenDatabase();
        EXPECT_EQ(services.m_copies.size(), copies) << "opened once only";
    }
}

} // namespace
