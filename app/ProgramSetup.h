#pragma once

// What every run of the program's windows needs before the first window: the fonts.

namespace tanvel {

// Maps the fonts the program's texts name (宋体, 黑体) to their counterparts here and makes 宋体
// the default font.
void InstallProgramFonts();

} // namespace tanvel
