// Backgrounds of the main window and of the dialogs and pop-up windows.
#pragma once

#include <QImage>

QImage mainWindow(QSize size);   // gr.bmp
QImage setupDialog(QSize size);  // select_date.bmp
QImage askDialog(QSize size);    // use_ask.bmp
QImage adviceWindow(QSize size); // use_advice.bmp
QImage scoreWindow(QSize size);  // use_score.bmp
QImage aboutBox(QSize size);     // about.bmp
