// Backgrounds of the pages shown in the main window's page area (810 × 590), but the casting pages.
#pragma once

#include <QImage>

QImage methodChoicePage(QSize size); // start.bmp
QImage confirmPage(QSize size);      // use_finish.bmp
QImage resultPage(QSize size);       // use_result.bmp
QImage historyPage(QSize size);      // use_history.bmp
QImage profilePage(QSize size);      // use_player.bmp
