#pragma once

// Embedded bitmaps are compiled into the program as Qt resources named by their number
// (":/bmp/144.bmp"); the art tool writes them at build time.

#include <QImage>

namespace tanvel {

// The embedded bitmap with this number; a null image when there is none.
QImage LoadBitmapResource(int number);
// The same picture for painting at `ratio` (PaintRatio, or a widget's devicePixelRatioF()): drawn
// at that ratio where the program draws it, else the 1x bitmap.
QImage LoadBitmapResource(int number, qreal ratio);
// Its name as the drawer of DrawnPictures.h knows it.
QString BitmapResourceName(int number);

} // namespace tanvel
