// The list of other folders' backups offered to a folder without predictions: each entry says its
// folder (or that the folder is not known, and the file), its count and last change; OK gives the
// one selected, Cancel, Escape or OK with nothing selected give none.

#include "CChooseCopyDlg.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tanvel;

namespace {

const std::vector<CServices::CopyChoice> kChoices = {
    {"/home/zhang/tanvel-1.8", "/home/zhang/.local/share/tanvel/backup/tanvel-0123456789abcdef.bak", 1234, "2011-10-04 09:30"},
    {"", "/home/zhang/.local/share/tanvel/tanvel.bak", 12, ""},
};

int ChooseWith(CChooseCopyDlg &dlg, const std::function<void(CChooseCopyDlg &)> &act)
{
    QTimer::singleShot(0, &dlg, [&] { act(dlg); });
    return dlg.Choose();
}

TEST(CChooseCopyDlg, EachEntrySaysWhereHowManyAndWhen)
{
    EXPECT_EQ(CChooseCopyDlg::EntryText(kChoices[0]),
              QStringLiteral("/home/zhang/tanvel-1.8\n1234 条预测，最后改动于 2011-10-04 09:30"));
    EXPECT_EQ(CChooseCopyDlg::EntryText(kChoices[1]),
              QStringLiteral("（文件夹不详）/home/zhang/.local/share/tanvel/tanvel.bak\n12 条预测"));
    CChooseCopyDlg dlg("text", kChoices);
    ASSERT_EQ(dlg.list()->count(), 2);
    EXPECT_EQ(dlg.list()->currentRow(), 0) << "the newest, listed first, is selected";
    EXPECT_EQ(dlg.list()->item(1)->toolTip(), CChooseCopyDlg::EntryText(kChoices[1])) << "whole, where the line is cut";
}

TEST(CChooseCopyDlg, OkGivesTheOneSelectedAndAnythingElseNone)
{
    const struct {
        const char *name;
        std::function<void(CChooseCopyDlg &)> act;
        int chosen;
    } cases[] = {
        {"OK on the first", [](CChooseCopyDlg &d) { d.findChild<QAbstractButton *>("1")->click(); }, 0},
        {"OK on the second",
         [](CChooseCopyDlg &d) {
             d.list()->setCurrentRow(1);
             d.findChild<QAbstractButton *>("1")->click();
         },
         1},
        {"Cancel", [](CChooseCopyDlg &d) { d.findChild<QAbstractButton *>("2")->click(); }, -1},
        {"Escape", [](CChooseCopyDlg &d) { QTest::keyClick(&d, Qt::Key_Escape); }, -1},
        {"OK with nothing selected",
         [](CChooseCopyDlg &d) {
             d.list()->setCurrentRow(-1);
             d.findChild<QAbstractButton *>("1")->click();
         },
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CChooseCopyDlg dlg("text", kChoices);
        EXPECT_EQ(ChooseWith(dlg, c.act), c.chosen);
    }
}

} // namespace
