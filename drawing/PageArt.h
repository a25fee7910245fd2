// Backgrounds of the pages shown in the main window's page area (810 × 590), but the casting pages.
#pragma once

#include <QImage>

QImage methodChoicePage(QSize size, qreal scale); // start.bmp
QImage confirmPage(QSize size, qreal scale);      // use_finish.bmp
QImage resultPage(QSize size, qreal scale);       // use_result.bmp
QImage historyPage(QSize size, qreal scale);      // use_history.bmp
QImage profilePage(QSize size, qreal scale);      // use_player.bmp
