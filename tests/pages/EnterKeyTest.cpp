// Enter on a page of the real main window presses that page's own default button and never the
// window's start button, whichever control of the page has the focus.

#include "CMainDlg.h"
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
        int method; // 1..3 from the method choice, 0 for the history page, -1 for the profile page
        const char *control; // where the focus is when Enter comes
        const char *button;
    };
    const Case cases[] = {
        {1, nullptr, "1000"},
        {2, nullptr, "1000"},
        {3, nullptr, "1016"},
        {0, "1085", "1015"},
        {-1, "1108", "1015"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.button) + " in " + (c.control ? c.control : "the page"));
        if (c.method > 0) {
            start->click();
            Post(kStepMethod, c.method);
        } else {
            dlg.findChild<QAbstractButton *>(c.method == 0 ? "1002" : "1001", Qt::FindDirectChildrenOnly)->click();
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

} // namespace
