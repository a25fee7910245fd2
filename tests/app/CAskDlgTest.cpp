/*
 * Drives CAskDlg, the modal question box, through RunDialog: a zero-delay timer fires once exec()
 * has started the dialog's event loop, so each lambda inspects the shown dialog and then answers
 * it by a click, a key or done(). The result codes checked are 1 for OK and 2 for Cancel or
 * Escape. The tests pin the fixed 408×270 layout, the read-only coloured text box and the
 * scrolling of long text. They also check how the dialog grows, for the application's real file
 * notices, to hold its whole text inside the screen and over its owner.
 */
#include "CAskDlg.h"
#include "CColorEdit.h"
#include "CPictureButton.h"
#include "CPredictApp.h"

#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tanvel;

namespace {

// Runs the dialog modally and, once it is up, lets act() answer it.
int RunDialog(CAskDlg &dlg, const std::function<void(CAskDlg &)> &act)
{
    // The timer is parented to the dialog, so the call is dropped if the dialog is gone. With zero
    // delay it runs on the first pass of the loop that exec() starts, when the dialog is already
    // shown.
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
    // With only OK the lone button is centred: (408 − 85) / 2 = 161.5, placed at 161. With two
    // buttons OK sits at 92 and Cancel at 229, leaving 52 pixels between them (92 + 85 = 177).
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
            // Each \r\n of m_text appears as one newline in the plain text, so the three leading
            // line breaks stay three.
            EXPECT_EQ(d.textBox()->toPlainText(), QString("\n\n\n     是否要中止当前的起卦预测过程？"));
            EXPECT_TRUE(d.textBox()->isReadOnly());
            EXPECT_EQ(d.textBox()->GetBackColor(), QColor(29, 63, 81));
            EXPECT_EQ(d.textBox()->GetTextColor(), QColor(200, 200, 200));
            QTest::mouseClick(d.okButton(), Qt::LeftButton);
        });
        // Clicking OK makes exec() return 1 in both modes.
        EXPECT_EQ(result, 1);
    }
}

TEST(CAskDlg, CancelAndEscapeAnswerTwo)
{
    // Escape answers 2 even in OK-only mode, where no Cancel button is visible.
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
    // An empty m_text still opens the dialog with an empty box, and exec() returns what done() was
    // given.
    EXPECT_EQ(RunDialog(empty, [](CAskDlg &d) {
                  EXPECT_EQ(d.textBox()->toPlainText(), "");
                  d.done(1);
              }),
              1);
}

// Every notice about the database's files, with paths as long as a user's: the dialog keeps its usual
// size or grows to hold the whole text without a scroll bar, within the screen and over its owner,
// its buttons below the text, and no line wider than the box (Qt wraps none of them again).
TEST(CAskDlg, GrowsToHoldItsText)
{
    struct Case {
        const char *name;
        std::string text;
        bool onlyOk;
        bool wider;
        const char *last;
    };
    // Paths as long as a real data home's. The backup names are long enough that the two notices
    // carrying them need a wider dialog, and wider is true only for those cases.
    const std::string database = "/home/zhang/.local/share/tanvel/tanvel.mdb";
    const std::string kept = "/home/zhang/.local/share/tanvel/tanvel-20111004-102547.mdb";
    const std::string backup = "/home/zhang/.local/share/tanvel/backup/tanvel-0123456789abcdef-20111004-102547.bak";
    RowLedger::MergeCounts merged;
    merged.added = 12;
    merged.removed = 1;
    merged.updated = 3;
    const Case cases[] = {
        {"damaged", CPredictApp::Fill(CPredictApp::kDamaged, database, "1228", "1234"), false, false, "不写入数据库。"},
        {"damaged without backup", CPredictApp::Fill(CPredictApp::kDamagedNoBackup, database, "1228"), false, false,
         "不写入数据库。"},
        {"recovered", CPredictApp::Fill(CPredictApp::kRecovered, "1228", "6", "1234", kept), true, false,
         "tanvel-20111004-102547.mdb"},
        {"damaged file kept", CPredictApp::Fill(CPredictApp::kDamagedKept, kept), true, false, "tanvel-20111004-102547.mdb"},
        {"not writing", CPredictApp::Fill(CPredictApp::kNotWriting, database), true, false, "的记录和备份建立新的数据库。"},
        {"other backup offered", CPredictApp::Fill(CPredictApp::kOfferBackup, "1234", "2011-10-04", "87", "2010-06-18"),
         false, false, "【取消】不合并，备份改名留存。"},
        {"other backup kept", CPredictApp::Fill(CPredictApp::kOtherBackupKept, backup), true, true,
         "tanvel-0123456789abcdef-20111004-102547.bak"},
        {"other copy offered", CPredictApp::Fill(CPredictApp::kOfferOtherCopy, "/opt/tanvel/tanvel.mdb", "87", "2010-06-18"),
         false, false, "【取消】不合并，它有改动时再问。"},
        {"previous backup kept", CPredictApp::Fill(CPredictApp::kPreviousKept, backup + ".1"), true, true,
         "tanvel-0123456789abcdef-20111004-102547.bak.1"},
        {"merged with the other copy",
         CPredictApp::MergedText(CPredictApp::Fill(CPredictApp::kMergedOtherCopy, database), merged, 1246), true, false,
         "现在共有 1246 条预测记录。"},
        {"busy", CPredictApp::Fill(CPredictApp::kBusy, database), true, false, "请关闭那个程序，再重新启动 tanvel。"},
        {"read-only", CPredictApp::Fill(CPredictApp::kReadOnly, database), true, false, "新的预测结果，也不能删除记录。"},
        {"backup failed", CPredictApp::Fill(CPredictApp::kBackupFailed, "/home/zhang/.local/share/tanvel/backup"), true,
         false, "请检查该文件夹能否写入、磁盘是否已满。"},
    };
    // A shown owner at a known place. The dialog must cover the owner's centre.
    QWidget owner;
    owner.setGeometry(100, 100, 500, 350);
    owner.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CAskDlg dlg(&owner);
        dlg.m_only_ok = c.onlyOk;
        dlg.m_text = QString::fromStdString(c.text);
        RunDialog(dlg, [&](CAskDlg &d) {
            CColorEdit *box = d.textBox();
            // The dialog is at least the standard 270 high, and wider than 408 only for the cases
            // marked wider.
            EXPECT_GE(d.height(), 270);
            EXPECT_EQ(d.width() > 408, c.wider);
            // A zero scroll range means the whole text fits: the dialog grew instead of scrolling.
            EXPECT_EQ(box->verticalScrollBar()->maximum(), 0) << "a scroll bar where the screen had room";
            EXPECT_TRUE(box->toPlainText().endsWith(QString::fromUtf8(c.last))) << box->toPlainText().toStdString();
            // The dialog breaks the text itself. A block laid out on more than one line would mean
            // Qt wrapped it again, so every block must take a single line.
            for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
                EXPECT_LE(b.layout()->lineCount(), 1) << "wrapped again: " << b.text().toStdString();
            // The buttons stay 55 pixels above the bottom edge: at the standard height, 270 − 55 =
            // 215, the y of the first test.
            EXPECT_EQ(d.okButton()->y(), d.height() - 55);
            EXPECT_GE(d.okButton()->y(), box->geometry().bottom());
            EXPECT_TRUE(d.screen()->availableGeometry().contains(d.geometry())) << "off the screen";
            EXPECT_TRUE(d.geometry().contains(owner.geometry().center()));
            d.done(1);
        });
    }
}

} // namespace
