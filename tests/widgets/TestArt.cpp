// Writes the bitmaps of TestArt.h into the folder given as the only argument.

#include "TestArt.h"

#include <QDir>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: widgets_test_art <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    const struct {
        int number;
        QImage image;
    } bitmaps[] = {
        {art::kRed, art::Solid(art::kRedColor)},
        {art::kBlue, art::Solid(art::kBlueColor)},
        {art::kWhite, art::Solid(qRgb(255, 255, 255))},
        {art::kRing, art::Ring()},
        {art::kPattern, art::Pattern()},
    };
    for (const auto &b : bitmaps) {
        const QString path = dir.filePath(QStringLiteral("%1.bmp").arg(b.number));
        if (!b.image.save(path, "BMP")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
