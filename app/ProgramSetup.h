#pragma once

// What every run of the program's windows needs before the first window: the fonts; and the start
// of the database once the main window is on the screen.

#include <functional>

class QWidget;

namespace tanvel {

// Maps the fonts the program's texts name (宋体, 黑体) to their counterparts here and makes 宋体
// the default font.
void InstallProgramFonts();

// Runs open once, after the window has been painted for the first time and a click the user sent
// at once has been answered (while a dialog is open over the window, once it has ended): the
// database's checks, restore and key stretch then keep no one waiting for the window. What needs
// the database before then calls the same opening itself.
void OpenAfterFirstPaint(QWidget &window, std::function<void()> open);

} // namespace tanvel
