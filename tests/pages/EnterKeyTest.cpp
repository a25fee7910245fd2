// Enter on a page of the real main window presses that page's own default button and never the
// window's start button, whichever control of the page has the focus.

#include "CMainDlg.h"
#include "journal/COutcomeDlg.h"
#include "CPageHost.h"
#include "CPages.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "CSwitchPageEvent.h"
#include "TempFolder.h"
#include "WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace tanvel;

namespace {

// The real pages; the setup dialog is taken as confirmed for the scripted day.
class ConfirmedSetupPages : public CPages {
public:
    using CPages::CPages;
    bool RunSetupDialog(QWidget *, COleDateTime &date) override
    {
        date = COleDateTime(2011, 10, 4);
        return true;
    }
};

class EnterKeyTest : public testing::Test {
protected:
    EnterKeyTest() : app(services, folder.path(), backup.file("tanvel.bak")), pages(app), dlg(app, pages)
    {
        std::ofstream(folder.file("cur_user.txt"), std::ios::binary) << "1-1";
        app.OpenDatabase();
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        start = dlg.findChild<QAbstractButton *>("1000", Qt::FindDirectChildrenOnly);
    }

    QWidget *Page() const { return dlg.pageHost()->CurrentPage(); }
    QAbstractButton *PageButton(const char *id) const
    {
        return Page() ? Page()->findChild<QAbstractButton *>(id) : nullptr;
    }
    void Post(int from, int to)
    {
        QCoreApplication::postEvent(&dlg, new CSwitchPageEvent(from, to));
        QCoreApplication::sendPostedEvents(&dlg);
    }
    // Enter in the given control of the page (the page itself when none is named).
    void Enter(const char *control = nullptr)
    {
        QWidget *target = control ? Page()->findChild<QWidget *>(control) : Page();
        ASSERT_NE(target, nullptr) << control;
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
    }

    TempFolder folder, backup;
    CScriptedServices services;
    CPredictApp app;
    ConfirmedSetupPages pages;
    CMainDlg dlg;
    QAbstractButton *start = nullptr;
};

// The way through a prediction by Enter alone: the stock-code box casts, the confirm page confirms,
// the result page finishes.
TEST_F(EnterKeyTest, EnterWalksAPredictionThroughTheDefaultButtons)
{
    ASSERT_NE(start, nullptr);
    start->click();
    Post(kStepMethod, 1);
    ASSERT_EQ(dlg.m_page, kStepTime);
    QSignalSpy startClicks(start, &QAbstractButton::clicked);

    PageButton("1046")->click(); // combine with a stock code
    auto *code = Page()->findChild<QLineEdit *>("1047");
    ASSERT_TRUE(code && code->isVisible());
    code->setFocus();
    QTest::keyClicks(code, "600036");
    const std::size_t asked = services.m_questions.size();
    QSignalSpy castClicks(PageButton("1000"), &QAbstractButton::clicked);
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(castClicks.count(), 1);
    EXPECT_EQ(services.m_questions.size(), asked) << services.m_questions.back();
    ASSERT_TRUE(WaitFor([&] { return PageButton("1039") && PageButton("1039")->isVisible(); }));
    PageButton("1039")->click();
    ASSERT_TRUE(WaitFor([&] { return dlg.m_page == kStepConfirm; }));

    Enter();
    ASSERT_TRUE(WaitFor([&] { return dlg.m_page == kStepResult; }));

    services.m_answers = {2}; // finishing unsaved asks first; Cancel keeps the page
    Enter();
    ASSERT_FALSE(services.m_questions.empty());
    EXPECT_NE(services.m_questions.back().find("保存"), std::string::npos) << services.m_questions.back();
    EXPECT_EQ(dlg.m_page, kStepResult);
    EXPECT_EQ(startClicks.count(), 0);
}

TEST_F(EnterKeyTest, EachPagePressesItsOwnDefaultButton)
{
    struct Case {
        int method; // 1..3 from the method choice, 0 for a page of the left column
        const char *left; // that page's button in the left column
        const char *control; // where the focus is when Enter comes
        const char *button;
    };
    const Case cases[] = {
        {1, nullptr, nullptr, "1000"},
        {2, nullptr, nullptr, "1000"},
        {3, nullptr, nullptr, "1016"},
        {0, "1002", "1085", "1015"}, // history
        {0, "1001", "1108", "1015"}, // profile
        {0, "1009", "1106", "1015"}, // statistics, from its summary
        {0, "1009", "1109", "1015"}, // statistics, from its verdict
        {0, "1009", "1110", "1015"}, // statistics, from its scope list
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.button) + " in " + (c.control ? c.control : "the page") + " of " +
                     (c.left ? c.left : std::to_string(c.method)));
        if (c.method > 0) {
            start->click();
            Post(kStepMethod, c.method);
        } else {
            dlg.findChild<QAbstractButton *>(c.left, Qt::FindDirectChildrenOnly)->click();
        }
        ASSERT_NE(Page(), nullptr);
        QSignalSpy startClicks(start, &QAbstractButton::clicked);
        QSignalSpy defaultClicks(PageButton(c.button), &QAbstractButton::clicked);
        const std::size_t asked = services.m_questions.size();
        Enter(c.control);
        EXPECT_EQ(defaultClicks.count(), 1);
        EXPECT_EQ(startClicks.count(), 0);
        EXPECT_EQ(services.m_questions.size(), asked) << services.m_questions.back();
        Post(dlg.m_page, kStepNone);
    }
}

// The outcome dialog opened from the history page: Enter in its value box presses OK once, so a
// value is written once and backed up once.
TEST_F(EnterKeyTest, EnterInTheOutcomeDialogRecordsTheValueOnce)
{
    services.m_now = COleDateTime(2011, 10, 5, 16, 0, 0);
    app.SetTargetDate(COleDateTime(2011, 10, 4));
    app.SetCurrentRecord(1, 1, 1, "时间起卦法", "无");
    ASSERT_TRUE(app.SaveCurrentRecord());
    dlg.findChild<QAbstractButton *>("1002", Qt::FindDirectChildrenOnly)->click();
    auto *list = Page()->findChild<QTreeWidget *>("1085");
    ASSERT_TRUE(list && list->topLevelItemCount() == 1);
    list->setCurrentItem(list->topLevelItem(0));
    ASSERT_TRUE(PageButton("1094") && PageButton("1094")->isVisible());

    const long long changes = app.m_history.Changes();
    const std::size_t copies = services.m_copies.size();
    const std::size_t asked = services.m_questions.size();
    QSignalSpy startClicks(start, &QAbstractButton::clicked);
    int finished = -1;
    QTimer::singleShot(0, &dlg, [&] {
        auto *outcome = qobject_cast<COutcomeDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(outcome, nullptr);
        QObject::connect(outcome, &QDialog::finished, [&](int result) { finished = result; });
        outcome->valueEdit()->setText(QStringLiteral("+1.25"));
        QTest::keyClick(outcome->valueEdit(), Qt::Key_Return);
        if (outcome->isVisible())
            outcome->reject();
    });
    PageButton("1094")->click();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(app.m_history.Changes(), changes + 1);
    EXPECT_EQ(services.m_copies.size(), copies + 1);
    EXPECT_EQ(services.m_questions.size(), asked);
    EXPECT_EQ(startClicks.count(), 0);
    JournalRow row;
    ASSERT_TRUE(app.m_journal.ReadAt(1, row));
    EXPECT_DOUBLE_EQ(row.change, 1.25);
}

} // namespace
