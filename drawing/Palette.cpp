#include "drawing/Palette.h"

namespace palette {

namespace {

QFont face(const char *family, int pixels, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace

QFont song(int pixels, bool bold)
{
    return face("AR PL UMing CN", pixels, bold);
}

QFont hei(int pixels, bool bold)
{
    return face("WenQuanYi Zen Hei", pixels, bold);
}

} // namespace palette
