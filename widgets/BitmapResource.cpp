#include "BitmapResource.h"

#include "DrawnPictures.h"

#include <QFile>
#include <QString>

namespace tanvel {

QString BitmapResourceName(int number)
{
    return QStringLiteral(":/bmp/%1.bmp").arg(number);
}

QImage LoadBitmapResource(int number)
{
    return QImage(BitmapResourceName(number));
}

QImage LoadBitmapResource(int number, qreal ratio)
{
    // Only what the program has embedded is drawn anew.
    const QString name = BitmapResourceName(number);
    if (!QFile::exists(name))
        return {};
    const QImage drawn = DrawnPicture(name, ratio);
    return drawn.isNull() ? QImage(name) : drawn;
}

} // namespace tanvel
