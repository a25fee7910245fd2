#pragma once

// Embedded bitmaps are compiled into the program as Qt resources named by their number
// (":/bmp/144.bmp"); the art tool writes them at build time.

#include <QImage>

namespace tanvel {

// The embedded bitmap with this number; a null image when there is none.
QImage LoadBitmapResource(int number);

} // namespace tanvel
