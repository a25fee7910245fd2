#pragma once

// Whether a button shows an embedded bitmap as its face: every pixel of the bitmap that is not its
// transparent white is on the button, centred as a face without caption is.

#include "BitmapResource.h"

#include <QImage>
#include <QWidget>

namespace tanvel {

inline bool ShowsFace(QWidget *button, int number)
{
    const QImage face = LoadBitmapResource(number).convertToFormat(QImage::Format_RGB32);
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (face.isNull() || shot.isNull())
        return false;
    const QPoint at((shot.width() - face.width()) / 2, (shot.height() - face.height()) / 2);
    int compared = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            const QRgb pixel = face.pixel(x, y);
            if ((pixel & RGB_MASK) == 0xffffff)
                continue;
            if (!shot.rect().contains(at + QPoint(x, y)) || shot.pixel(at + QPoint(x, y)) != pixel)
                return false;
            ++compared;
        }
    return compared > 0;
}

} // namespace tanvel
