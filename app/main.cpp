// tanvel: start-up. Restores and opens the history database, shows the main window modally, and
// leaves through the main window's exit steps (which close the database and write the backup).

#include "CInstanceLock.h"
#include "CMainDlg.h"
#include "CPages.h"
#include "CPredictApp.h"
#include "CSystemServices.h"
#include "DatabaseFiles.h"
#include "ProgramSetup.h"

#include "CHelpWindow.h"

#include <QApplication>
#include <QDir>

using namespace tanvel;

int main(int argc, char **argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("tanvel");

    InstallProgramFonts();

    // Bitmaps and the database are found by relative name beside the program.
    const QString folder = QCoreApplication::applicationDirPath();
    QDir::setCurrent(folder);

    CSystemServices services([](const std::string &file) {
        ShowHelp(QString::fromStdString(file), QApplication::activeWindow());
    });
    const DataLocations data = ChooseDataLocations(folder.toStdString());

    // A second copy neither restores nor opens the database that the first one is using.
    const CInstanceLock lock(data.dataFolder);
    if (lock.AnotherIsRunning()) {
        services.ask(CInstanceLock::kAlreadyRunning, true);
        return 1;
    }
    CPredictApp app(services, folder.toStdString(), data.backupPath, data.dataFolder);
    app.OpenDatabase();

    CPages pages(app);
    CMainDlg dlg(app, pages);
    dlg.exec();

    // Help windows still open close with the program.
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
