// tanvel: start-up. Shows the main window modally and, once it is on the screen, opens the history
// database and merges it with its backup where the two differ; leaves through the main window's
// exit steps (which close the database and write the backup). A window too large for the screen at its
// scale starts the program again at a smaller one first (WindowFit.h).

#include "CInstanceLock.h"
#include "CMainDlg.h"
#include "CPages.h"
#include "CPredictApp.h"
#include "CScaledWindowEffect.h"
#include "CSystemServices.h"
#include "DatabaseFiles.h"
#include "drawing/DrawnArt.h"
#include "DrawnPictures.h"
#include "ProgramSetup.h"
#include "QtChinese.h"
#include "SystemPlatform.h"
#include "WindowFit.h"

#include "CHelpWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <vector>

using namespace tanvel;

int main(int argc, char **argv)
{
    const std::string folder = ProgramFolder();
    const DataLocations data = ChooseDataLocations(folder);

    // Qt takes its own options out of argv; a start at another scale gets them all again.
    std::vector<char *> arguments(argv, argv + argc + 1);
    ChooseScaleBeforeStart(QSize(1000, 700));
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("tanvel");
    FitWindowToScreen(QSize(1000, 700), arguments.data());
    if (BelowOneToOne())
        CScaledWindowEffect::GiveEveryWindow();

    InstallProgramFonts();
    InstallQtChinese();
    installDrawnArt();
    // Pictures drawn at a screen's ratio are kept between runs; another build draws them anew.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    SetPictureFolder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/tanvel"),
                     QString::number(program.size(), 16) + QLatin1Char('-') +
                         QString::number(program.lastModified().toMSecsSinceEpoch(), 16));

    // Bitmaps and the database are found by relative name beside the program.
    QDir::setCurrent(QString::fromStdString(folder));

    // Windows shows the books in its own viewer; elsewhere the program's help window does.
    CSystemServices services([](const std::string &file) {
        if (!OpenHelpWithSystem(file))
            ShowHelp(QString::fromStdString(file), QApplication::activeWindow());
    });

    // A second copy neither restores nor opens the database that the first one is using.
    const CInstanceLock lock(data.dataFolder);
    if (lock.AnotherIsRunning()) {
        services.ask(CInstanceLock::kAlreadyRunning, true);
        return 1;
    }
    CPredictApp app(services, folder, data);
    CPages pages(app);
    CMainDlg dlg(app, pages);
    OpenAfterFirstPaint(dlg, [&app] { app.OpenDatabase(); });
    PlaceOnScreen(dlg);
    dlg.exec();

    // Help windows still open close with the program.
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
