#include "ReadingFont.h"

#include <QStringList>

namespace tanvel {

QFont ReadingFont(int pixels)
{
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("WenQuanYi Zen Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC")});
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace tanvel
