// floor_picture [frame folder]: the floor for the CPU and memory of the method choice animation.

#include "CFloorPicture.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    CFloorPicture window(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    window.show();
    return app.exec();
}
