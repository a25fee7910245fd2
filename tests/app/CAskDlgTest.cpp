#include "CAskDlg.h"
#include "CColorEdit.h"
#include "CPictureButton.h"

#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tanvel;

namespace {

// Runs the dialog modally and, once it is up, lets act() answer it.
int RunDialog(CAskDlg &dlg, const std::function<void(CAskDlg &)> &act)
{
    QTimer::singleShot(0, &dlg, [&] { act(dlg); });
    return dlg.exec();
}

TEST(CAskDlg, NoticeAndQuestionButtons)
{
    struct Case {
        bool onlyOk;
        int okX;
        bool cancelShown;
    };
    for (const Case c : {Case{true, 161, false}, Case{false, 92, true}}) {
        CAskDlg dlg;
        dlg.m_only_ok = c.onlyOk;
        dlg.m_text = "\r\n\r\n\r\n     是否要中止当前的起卦预测过程？";
        const int result = RunDialog(dlg, [&](CAskDlg &d) {
            EXPECT_EQ(d.size(), QSize(408, 270));
            EXPECT_EQ(d.okButton()->geometry(), QRect(c.okX, 215, 85, 31));
            EXPECT_TRUE(d.okButton()->isVisible());
            EXPECT_EQ(d.cancelButton()->isVisible(), c.cancelShown);
            if (c.cancelShown) {
                EXPECT_EQ(d.cancelButton()->geometry(), QRect(229, 215, 85, 31));
            }
            EXPECT_EQ(d.textBox()->geometry(), QRect(26, 30, 360, 170));
            EXPECT_EQ(d.textBox()->toPlainText(), QString("\n\n\n     是否要中止当前的起卦预测过程？"));
            EXPECT_TRUE(d.textBox()->isReadOnly());
            EXPECT_EQ(d.textBox()->GetBackColor(), QColor(29, 63, 81));
            EXPECT_EQ(d.textBox()->GetTextColor(), QColor(200, 200, 200));
            QTest::mouseClick(d.okButton(), Qt::LeftButton);
        });
        EXPECT_EQ(result, 1);
    }
}

TEST(CAskDlg, CancelAndEscapeAnswerTwo)
{
    for (const bool onlyOk : {false, true}) {
        CAskDlg dlg;
        dlg.m_only_ok = onlyOk;
        EXPECT_EQ(RunDialog(dlg, [](CAskDlg &d) { QTest::keyClick(&d, Qt::Key_Escape); }), 2);
    }
    CAskDlg dlg;
    EXPECT_EQ(RunDialog(dlg, [](CAskDlg &d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); }), 2);
}

TEST(CAskDlg, LongTextScrollsInsteadOfBeingCut)
{
    CAskDlg dlg;
    dlg.m_only_ok = true;
    QString text;
    for (int i = 0; i < 40; ++i)
        text += "\r\n    第" + QString::number(i) + "行";
    dlg.m_text = text;
    RunDialog(dlg, [](CAskDlg &d) {
        EXPECT_GT(d.textBox()->verticalScrollBar()->maximum(), 0);
        EXPECT_TRUE(d.textBox()->toPlainText().endsWith("第39行"));
        d.done(1);
    });
    CAskDlg empty;
    EXPECT_EQ(RunDialog(empty, [](CAskDlg &d) {
                  EXPECT_EQ(d.textBox()->toPlainText(), "");
                  d.done(1);
              }),
              1);
}

} // namespace
