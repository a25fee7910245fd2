#include "ProgramSetup.h"

#include <QApplication>
#include <QFont>

namespace tanvel {

void InstallProgramFonts()
{
    QFont::insertSubstitution("宋体", "AR PL UMing CN");
    QFont::insertSubstitution("黑体", "WenQuanYi Zen Hei");
    QFont font("宋体");
    font.setPixelSize(16);
    QApplication::setFont(font);
}

} // namespace tanvel
