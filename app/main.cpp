// tanvel: start-up. Restores and opens the history database, shows the main window modally, and
// leaves through the main window's exit steps (which close the database and write the backup).

#include "CInstanceLock.h"
#include "CMainDlg.h"
#include "CPages.h"
#include "CPredictApp.h"
#include "CSystemServices.h"
#include "DatabaseFiles.h"
#include "DatabaseKey.h"
#include "HistoryStore.h"
#include "ProgramSetup.h"
#include "QtChinese.h"

#include "CHelpWindow.h"

#include <QApplication>
#include <QDir>

#include <filesystem>
#include <thread>

using namespace tanvel;

int main(int argc, char **argv)
{
    // The program's folder as Qt names it (the file /proc/self/exe points to), known before Qt
    // starts so that the database key can be derived while it does.
    std::error_code ec;
    const std::string folder = std::filesystem::canonical("/proc/self/exe", ec).parent_path().string();
    const DataLocations data = ChooseDataLocations(folder);
    const std::jthread keys([&data] {
        KeyForFile(data.backupPath, HistoryStore::kKey);
        KeyForFile(CPredictApp::DatabasePath(data.dataFolder), HistoryStore::kKey);
    });

    QApplication qapp(argc, argv);
    QApplication::setApplicationName("tanvel");

    InstallProgramFonts();
    InstallQtChinese();

    // Bitmaps and the database are found by relative name beside the program.
    QDir::setCurrent(QString::fromStdString(folder));

    CSystemServices services([](const std::string &file) {
        ShowHelp(QString::fromStdString(file), QApplication::activeWindow());
    });

    // A second copy neither restores nor opens the database that the first one is using.
    const CInstanceLock lock(data.dataFolder);
    if (lock.AnotherIsRunning()) {
        services.ask(CInstanceLock::kAlreadyRunning, true);
        return 1;
    }
    CPredictApp app(services, folder, data.backupPath, data.dataFolder);
    app.OpenDatabase();

    CPages pages(app);
    CMainDlg dlg(app, pages);
    dlg.exec();

    // Help windows still open close with the program.
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
