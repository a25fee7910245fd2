#include "ReadingFont.h"

#include "drawing/Palette.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStringList>

namespace tanvel {

QFont ReadingFont(int pixels)
{
    palette::shareHeiFile();
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("WenQuanYi Zen Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC")});
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont HeiFont(int pixels)
{
    palette::shareHeiFile();
    QFont font(QStringLiteral("黑体"));
    font.setPixelSize(pixels);
    return font;
}

void LoadShippedFonts()
{
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    for (const QString &name : folder.entryList({QStringLiteral("*.otf"), QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(folder.filePath(name));
}

} // namespace tanvel
