#include "BitmapResource.h"

#include <QString>

namespace tanvel {

QImage LoadBitmapResource(int number)
{
    return QImage(QStringLiteral(":/bmp/%1.bmp").arg(number));
}

} // namespace tanvel
