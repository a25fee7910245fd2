// Backgrounds of the main window and of the dialogs and pop-up windows.
#pragma once

#include <QImage>

QImage mainWindow(QSize size, qreal scale);   // gr.bmp
QImage setupDialog(QSize size, qreal scale);  // select_date.bmp
QImage askDialog(QSize size, qreal scale);    // use_ask.bmp
QImage adviceWindow(QSize size, qreal scale); // use_advice.bmp
QImage scoreWindow(QSize size, qreal scale);  // use_score.bmp
QImage aboutBox(QSize size, qreal scale);     // about.bmp
