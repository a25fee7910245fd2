// floor_dialog: the floor for start-up, an empty Qt dialog of the main window's size, run modally as
// the program runs its main window.

#include <QApplication>
#include <QDialog>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setFixedSize(1000, 700);
    dialog.setWindowTitle("tanvel floor dialog");
    dialog.exec();
    return 0;
}
