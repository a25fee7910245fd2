// floor_work FRAME_FOLDER DATABASE: the floor of what the program cannot leave out. A 1000 x 700
// dialog run modally, as the program runs its main window, that writes the program's date header in
// the program's font (宋体 as AR PL UMing CN), and once painted opens the program's encrypted
// database with the program's key derivation and reads it, then shows the method choice animation
// with the program's frames (as floor_picture does), as the program does once a page is chosen.

#include "CFloorPicture.h"
#include "HistoryStore.h"
#include "ProgramSetup.h"

#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tanvel::InstallProgramFonts();
    const QStringList args = app.arguments();
    QDialog dialog;
    dialog.setFixedSize(1000, 700);
    dialog.setWindowTitle("tanvel floor work");
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *picture = new CFloorPicture(QString(), QStringLiteral("拟测日期   阳历:2011-10-4   阴历:九月初八   辛卯年丁酉月壬辰日"),
                                      &dialog);
    layout->addWidget(picture);
    // After the first paint, as the program opens its database.
    tanvel::OpenAfterFirstPaint(dialog, [picture, frames = args.value(1), database = args.value(2)] {
        tanvel::HistoryStore::IsUsableFile(database.toStdString());
        picture->LoadFrames(frames);
    });
    dialog.exec();
    return 0;
}
