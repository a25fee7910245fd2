// The help book that the setup dialog opens after the already-predicted question, through the real
// main window run modally: the window has no owner, takes clicks while the setup dialog is still up,
// and stays usable after the dialog has ended.

#include "CHelpWindow.h"
#include "CMainDlg.h"
#include "CPages.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "CSelectDateDlg.h"
#include "TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tanvel;

namespace {

// The program's own help viewer behind the scripted services, as the program wires it.
class HelpShowingServices : public CScriptedServices {
public:
    void openHelp(const std::string &file) override
    {
        CScriptedServices::openHelp(file);
        ShowHelp(QString::fromStdString(file), QApplication::activeWindow());
        if (m_on_help)
            m_on_help();
    }
    std::function<void()> m_on_help;
};

CHelpWindow *OpenHelpWindow(const std::string &book)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *help = qobject_cast<CHelpWindow *>(w);
            help && help->isVisible() && help->chmPath() == QFileInfo(QString::fromStdString(book)).absoluteFilePath())
            return help;
    return nullptr;
}

// Clicks the last topic of the list as the window system would deliver it, so that a window
// blocked by a modal one never sees the click. True when the topic was shown.
bool ClickLastTopic(CHelpWindow *help)
{
    auto *topics = help->findChild<QTreeWidget *>("helpTopics");
    if (!topics || topics->topLevelItemCount() < 2)
        return false;
    QTreeWidgetItem *item = topics->topLevelItem(topics->topLevelItemCount() - 1);
    const QUrl wanted = item->data(0, Qt::UserRole).toUrl();
    if (help->currentTopic() == wanted.adjusted(QUrl::RemoveFragment))
        item = topics->topLevelItem(0);
    const QUrl target = item->data(0, Qt::UserRole).toUrl().adjusted(QUrl::RemoveFragment);
    const QPoint at = topics->viewport()->mapTo(help, topics->visualItemRect(item).center());
    // A button that an earlier test left held (its window closed under the press) is let go first.
    for (Qt::MouseButton held : {Qt::LeftButton, Qt::RightButton})
        QTest::mouseRelease(help->windowHandle(), held, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseClick(help->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    return help->currentTopic() == target;
}

TEST(HelpFromSetup, TheBookTakesClicksDuringAndAfterTheSetupDialog)
{
    TempFolder folder, backup;
    std::filesystem::copy_file(std::string(TANVEL_BOOK_DIR) + "/yuce_help.chm", folder.file("yuce_help.chm"));
    std::ofstream(folder.file("cur_user.txt"), std::ios::binary) << "1-1";
    HelpShowingServices services;
    CPredictApp app(services, folder.path(), backup.file("tanvel.bak"));
    app.OpenDatabase();
    app.SetTargetDate(services.m_now);
    app.SetCurrentRecord(1, 1, 1, "时间起卦法", "无");
    ASSERT_TRUE(app.SaveCurrentRecord());
    CSelectDateDlg::m_help_opened = false;

    CPages pages(app);
    CMainDlg dlg(app, pages);
    QPointer<CHelpWindow> help;
    bool usableInSetup = false;
    bool setupWasUp = false;
    services.m_on_help = [&] {
        help = OpenHelpWindow(folder.file("yuce_help.chm"));
        setupWasUp = qobject_cast<CSelectDateDlg *>(QApplication::activeModalWidget()) != nullptr;
        usableInSetup = help && ClickLastTopic(help);
    };
    bool usableAfter = false;
    QTimer::singleShot(0, &dlg, [&] {
        // The start button runs the setup dialog modally; its OK meets the already-predicted question.
        QTimer::singleShot(0, &dlg, [&] {
            auto *setup = qobject_cast<CSelectDateDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(setup, nullptr);
            setup->findChild<QAbstractButton *>("1007")->click();
        });
        dlg.findChild<QAbstractButton *>("1000", Qt::FindDirectChildrenOnly)->click();
        usableAfter = help && help->isVisible() && ClickLastTopic(help);
        dlg.done(0);
    });
    dlg.exec();

    ASSERT_EQ(services.m_help.size(), 1u);
    EXPECT_TRUE(setupWasUp);
    ASSERT_FALSE(help.isNull()) << "the help window went with the setup dialog";
    EXPECT_EQ(help->parentWidget(), nullptr);
    EXPECT_TRUE(help->isBookOpen());
    EXPECT_TRUE(usableInSetup) << "a click on the help window was blocked while the setup dialog was up";
    EXPECT_TRUE(usableAfter) << "a click on the help window was blocked after the setup dialog";
    // Wholly on its screen.
    EXPECT_TRUE(help->screen()->availableGeometry().contains(help->frameGeometry()));
    delete help.data();
}

} // namespace
