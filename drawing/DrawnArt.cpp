/*
 * Answers a picture name by looking it up in one table, built on first use from both catalogues,
 * and calling that picture's maker. installDrawnArt hands this lookup to the program as its
 * picture drawer.
 */
#include "drawing/DrawnArt.h"

#include "drawing/Catalogue.h"
#include "DrawnPictures.h"
#include "ReadingFont.h"

#include <QHash>

namespace {

const QHash<QString, Picture> &pictures()
{
    // The table is built once and shared. Embedded bitmaps are keyed as ":/bmp/<name>.bmp", and on
    // a duplicate key the later insert replaces the earlier one.
    static const QHash<QString, Picture> byName = [] {
        QHash<QString, Picture> all;
        for (Picture &f : bitmapFiles())
            all.insert(f.name, std::move(f));
        for (Picture &b : embeddedBitmaps())
            all.insert(QStringLiteral(":/bmp/%1.bmp").arg(b.name), std::move(b));
        return all;
    }();
    return byName;
}

} // namespace

QImage drawPicture(const QString &name, qreal ratio, QSize size)
{
    const auto found = pictures().constFind(name);
    if (found == pictures().constEnd())
        return {};
    // An empty size falls back to the size the catalogue gives for that picture.
    return found->make(size.isEmpty() ? found->size : size, ratio);
}

void installDrawnArt()
{
    tanvel::SetPictureDrawer([](const QString &name, qreal ratio, QSize size) {
        tanvel::ShareHeiFile(); // the pictures' captions are set in 黑体
        return drawPicture(name, ratio, size);
    });
}
