#include "ReadingFont.h"

#include <QStringList>

namespace tanvel {

QFont ReadingFont(int pixels)
{
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("WenQuanYi Zen Hei Mono")});
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace tanvel
