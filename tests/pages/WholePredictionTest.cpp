// One whole prediction through the real main window and pages, with the outside world scripted:
// start button, setup dialog, method choice, a time cast at a fixed clock, confirm, result, save,
// finish. The row must be in the database and the page area closed.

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
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace tanvel;

namespace {

QAbstractButton *PageButton(CMainDlg &dlg, const char *id)
{
    QWidget *page = dlg.pageHost()->CurrentPage();
    return page ? page->findChild<QAbstractButton *>(id) : nullptr;
}

TEST(WholePrediction, FromTheStartButtonToASavedRow)
{
    TempFolder folder, backup;
    std::ofstream(folder.file("cur_user.txt"), std::ios::binary) << "1-1"; // as shipped
    CScriptedServices services;
    services.m_now = COleDateTime(2011, 10, 4, 10, 25, 47);
    CPredictApp app(services, folder.path(), backup.file("tanvel.bak"));
    app.OpenDatabase();
    CPages pages(app);
    CMainDlg dlg(app, pages);
    dlg.show();
    QApplication::setActiveWindow(&dlg);

    // The setup dialog runs modally inside the start button's handler: confirm it once it is up.
    bool confirmed = false;
    std::function<void()> confirmSetup = [&] {
        auto *setup = QApplication::activeModalWidget();
        auto *ok = setup ? setup->findChild<QAbstractButton *>("1007") : nullptr;
        if (!ok) {
            QTimer::singleShot(20, &dlg, confirmSetup);
            return;
        }
        confirmed = true;
        ok->click();
    };
    QTimer::singleShot(0, &dlg, confirmSetup);
    dlg.findChild<QAbstractButton *>("1000")->click();
    ASSERT_TRUE(confirmed);
    ASSERT_EQ(dlg.m_page, kStepMethod);
    EXPECT_EQ(app.m_obj_date.DateOnly(), COleDateTime(2011, 10, 4));
    EXPECT_EQ(dlg.dateText(), "拟测日期  阳历:2011-10-4  阴历:九月初八  辛卯年丁酉月壬辰日");

    PageButton(dlg, "1049")->click(); // the time method
    PageButton(dlg, "1011")->click(); // next
    ASSERT_TRUE(WaitFor([&] { return dlg.m_page == kStepTime; }));

    PageButton(dlg, "1000")->click(); // 起卦
    ASSERT_TRUE(WaitFor([&] {
        QAbstractButton *next = PageButton(dlg, "1039");
        return next && next->isVisible();
    }));
    ASSERT_NE(app.m_pZhuGua, nullptr);
    EXPECT_EQ(app.m_current.make_gua_way, "时间起卦法");
    EXPECT_EQ(app.m_current.peihe_way, "无");
    EXPECT_EQ(app.m_current.order, 1);
    PageButton(dlg, "1039")->click();
    ASSERT_TRUE(WaitFor([&] { return dlg.m_page == kStepConfirm; }));

    PageButton(dlg, "1027")->click(); // 确认卦象
    ASSERT_TRUE(WaitFor([&] { return dlg.m_page == kStepResult; }));
    EXPECT_FALSE(dlg.m_viewing);

    PageButton(dlg, "1016")->click(); // save
    ASSERT_EQ(app.m_history.m_total_count, 1);
    const HistoryRecord &row = app.m_history.m_records[1];
    EXPECT_EQ(row.zhu_gua, app.m_pZhuGua->GetGuaName());
    EXPECT_EQ(row.hu_gua, app.m_pHuGua->GetGuaName());
    EXPECT_EQ(row.bian_gua, app.m_pBianGua->GetGuaName());
    EXPECT_EQ(row.make_gua_way, "时间起卦法");
    EXPECT_EQ(row.m_top_gua, app.m_current.m_top_gua);
    EXPECT_EQ(row.m_change_yao, app.m_current.m_change_yao);
    EXPECT_EQ(row.obj_date.DateOnly(), COleDateTime(2011, 10, 4));

    PageButton(dlg, "1015")->click(); // finish
    ASSERT_TRUE(WaitFor([&] { return dlg.m_page == kStepNone; }));
    EXPECT_FALSE(dlg.pageHost()->isVisibleTo(&dlg));
    EXPECT_TRUE(services.m_alerts.empty()) << services.m_alerts.front();

    // The row is in the file, not only in memory.
    HistoryStore check([](const std::string &) {});
    ASSERT_TRUE(check.Open(app.databasePath()));
    check.LoadHistory();
    ASSERT_EQ(check.m_total_count, 1);
    EXPECT_EQ(check.m_records[1].zhu_gua, row.zhu_gua);
}

} // namespace
