// The program's pictures drawn at run time, for screens whose pixel ratio is not 1.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Draws the picture known by `name` at `ratio` device pixels to the logical one: a file name beside
// the program ("gr.bmp") or an embedded bitmap (":/bmp/144.bmp"), `size` logical pixels large (its
// own size when empty). A null image for a name that is none of the program's pictures.
QImage drawPicture(const QString &name, qreal ratio, QSize size = {});

// Lets the program's widgets draw its pictures at the screen's ratio.
void installDrawnArt();
