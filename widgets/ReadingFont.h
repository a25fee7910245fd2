#pragma once

// The face for text a person reads at length: the classical texts and analyses of a reading, the
// program's notices, the profile. "Noto Sans Mono CJK SC" (Debian fonts-noto-cjk), drawn from
// outlines at every size with a line pitch of about 1.45 of its size, so lines stand apart at any
// scale; "WenQuanYi Zen Hei Mono" (1.3) where it is missing. Both give Latin letters and spaces
// half a character's width, as the texts' space indents expect. The design's 宋体 (AR PL UMing) is
// not used for such text: it draws sizes 11 to 16 from bitmap strikes whose lines are as tall as
// the type, so the lines of a paragraph touch.

#include <QFont>

namespace tanvel {

QFont ReadingFont(int pixels);

// Adds the faces shipped in the folder "fonts" beside the program (the Windows package ships the
// reading face there, since Windows has none of its own) to the program's fonts. Nothing where
// the folder is missing, as on Linux, whose packages install the faces.
void LoadShippedFonts();

} // namespace tanvel
