#pragma once

// The face for text a person reads at length: the classical texts and analyses of a reading, the
// program's notices, the profile. "WenQuanYi Zen Hei Mono" (Debian fonts-wqy-zenhei), with a line
// pitch of about 1.3 of its size, so lines stand apart at any scale, and Latin letters and spaces
// half a character's width, as the texts' space indents expect. It lives in the file of 黑体
// (WenQuanYi Zen Hei), which the program maps anyway: a third CJK font file (Noto Sans Mono CJK SC)
// cost over 7 MB of memory for the glyphs it touched. "Noto Sans Mono CJK SC" stands in where it is
// missing. The design's 宋体 (AR PL UMing) is not used for such text: it draws sizes 11 to 16 from
// bitmap strikes whose lines are as tall as the type, so the lines of a paragraph touch.

#include <QFont>

namespace tanvel {

QFont ReadingFont(int pixels);

// The program's 黑体 at a pixel size.
QFont HeiFont(int pixels);

// 黑体 and the reading face are two faces of one file here (WenQuanYi Zen Hei and its Mono face),
// and FreeType maps a file once for every face it opens, so each glyph page both touch would be held
// twice (some 3 MB after every page has been shown). This maps the file once and gives Qt all its
// faces from that mapping. ReadingFont, HeiFont and the drawer of the pictures call it before the
// first text in either face is laid out; not at start, which shows neither (the faces' registration
// takes a few milliseconds). Once only; nothing where fontconfig knows no such file, or on Windows,
// whose faces are its own.
void ShareHeiFile();

// Adds the faces shipped in the folder "fonts" beside the program (the Windows package ships the
// reading face there, since Windows has none of its own) to the program's fonts. Nothing where
// the folder is missing, as on Linux, whose packages install the faces.
void LoadShippedFonts();

} // namespace tanvel
