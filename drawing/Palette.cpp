#include "drawing/Palette.h"

#include <QStringList>

namespace palette {

namespace {

// The faces the pictures are drawn with in the build (the Windows package ships them cut down, so
// a picture drawn finer there has the same glyphs), then Windows' own for a character beyond the cut.
QFont face(const QStringList &families, int pixels, bool bold)
{
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace

QFont song(int pixels, bool bold)
{
    return face({QStringLiteral("AR PL UMing CN"), QStringLiteral("SimSun"), QStringLiteral("NSimSun")}, pixels, bold);
}

QFont hei(int pixels, bool bold)
{
    return face({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("SimHei"), QStringLiteral("Microsoft YaHei")}, pixels, bold);
}

} // namespace palette
