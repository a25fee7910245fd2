#include "BitmapResource.h"

#include "BitmapFile.h"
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
    return BitmapFile(BitmapResourceName(number)).image();
}

QImage LoadBitmapResource(int number, qreal ratio)
{
    // Only what the program has embedded is drawn anew.
    const QString name = BitmapResourceName(number);
    if (!QFile::exists(name))
        return {};
    const QImage drawn = DrawnPicture(name, ratio);
    return drawn.isNull() ? LoadBitmapResource(number) : drawn;
}

} // namespace tanvel
