// The advice window: where it opens, the advice of the current reading in its coloured box, the
// explanation notice, and closing by double click or Esc.

#include "CUseAdviceDlg.h"

#include "CColorEdit.h"
#include "CPictureButton.h"
#include "ResultPagesFixture.h"

#include <QTimer>

#include <functional>

using namespace tanvel;

namespace {

// Run sets the position fields before exec, and the zero-delay timer runs act once exec's loop is
// running. act must end the dialog itself, by done, a double click or Esc, or exec never returns.
// The result is exec's return value.
class CUseAdviceDlgTest : public resultpages::ReadingTest {
protected:
    // Runs the window modally at (x, y); act() runs once it is up.
    int Run(CUseAdviceDlg &dlg, int x, int y, const std::function<void(CUseAdviceDlg &)> &act)
    {
        dlg.m_pos_x = x;
        dlg.m_pos_y = y;
        // The lambda captures act and dlg by reference; both outlive it because exec does not
        // return until the dialog ends.
        QTimer::singleShot(0, &dlg, [&] { act(dlg); });
        return dlg.exec();
    }
};

TEST_F(CUseAdviceDlgTest, ShowsTheAdviceOfTheReadingWhereItIsPut)
{
    CUseAdviceDlg dlg(app);
    Run(dlg, 145, 64, [this](CUseAdviceDlg &d) {
        // The window opens at the position set through m_pos_x and m_pos_y, with a fixed size of
        // 502 by 302.
        EXPECT_EQ(d.geometry(), QRect(145, 64, 502, 302));
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::FramelessWindowHint));
        auto *box = d.findChild<CColorEdit *>("1098");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->geometry(), QRect(53, 70, 395, 172));
        EXPECT_EQ(box->GetBackColor(), QColor(245, 216, 31));
        EXPECT_EQ(box->GetTextColor(), QColor(6, 74, 106));
        EXPECT_TRUE(box->isReadOnly());
        // Four spaces indent the first line.
        EXPECT_EQ(box->toPlainText(), "    卦象显示，应看准时机，顺势购进股票，可获利，风险不大。");
        auto *explain = d.findChild<CPictureButton *>("1052");
        ASSERT_NE(explain, nullptr);
        EXPECT_EQ(explain->geometry(), QRect(437, 245, 26, 25));
        EXPECT_TRUE(ShowsFace(explain, 194));
        // The background file is checked at one point inside the window.
        EXPECT_TRUE(resultpages::PaintsBackground(&d, "use_advice.bmp", QPoint(250, 30)));
        d.done(1);
    });
}

TEST_F(CUseAdviceDlgTest, ExplanationIsANotice)
{
    CUseAdviceDlg dlg(app);
    services.m_answers = {2};
    const int result = Run(dlg, 0, 0, [](CUseAdviceDlg &d) {
        QTest::mouseClick(d.findChild<CPictureButton *>("1052"), Qt::LeftButton);
        d.done(1);
    });
    // The notice only goes through the question service; the window stays up until done(1).
    EXPECT_EQ(result, 1) << "the notice leaves the window open";
    EXPECT_EQ(services.m_questions,
              std::vector<std::string>{"\r\n    说明：决策建议只针对使用者的实际情况，而非针对整个股市和所有股民，"
                                       "所以只适合使用者本人。\r\n\r\n    如果使用者在起卦时选择了“配合股票代码起卦”，"
                                       "则决策建议只针对该股票而言。"});
    EXPECT_EQ(services.m_answers.size(), 1u);
}

TEST_F(CUseAdviceDlgTest, DoubleClickClosesWithOkAndEscWithCancel)
{
    // A left double click inside the window ends with 1 and Esc with 2; each case gets a fresh
    // dialog.
    struct Case {
        const char *name;
        std::function<void(CUseAdviceDlg &)> act;
        int result;
    };
    const Case cases[] = {
        {"double click", [](CUseAdviceDlg &d) { QTest::mouseDClick(&d, Qt::LeftButton, {}, QPoint(20, 280)); }, 1},
        {"Esc", [](CUseAdviceDlg &d) { QTest::keyClick(&d, Qt::Key_Escape); }, 2},
    };
    for (const Case &c : cases) {
        CUseAdviceDlg dlg(app);
        EXPECT_EQ(Run(dlg, 0, 0, c.act), c.result) << c.name;
    }
}

TEST_F(CUseAdviceDlgTest, RightDoubleClickKeepsItOpen)
{
    CUseAdviceDlg dlg(app);
    const int result = Run(dlg, 0, 0, [](CUseAdviceDlg &d) {
        QTest::mouseDClick(&d, Qt::RightButton, {}, QPoint(20, 280));
        EXPECT_TRUE(d.isVisible());
        // A right double click leaves the window visible, so done(7) ends it with a value only the
        // test uses.
        d.done(7);
    });
    EXPECT_EQ(result, 7);
}

} // namespace
