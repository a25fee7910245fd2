// Trigram pictures, the two animations and the icon.
#pragma once

#include <QImage>

class QPainter;

// Three lines of a trigram (bit 0 bottom … bit 2 top, 1 = yang) in a thin frame;
// lines < 0 gives the empty frame shown before a cast.
QImage trigramPicture(QSize size, qreal scale, int lines);
// Idle animation, frame 1 … 24: the bagua ring turned (frame − 1) × 15 degrees.
QImage baguaFrame(QSize size, qreal scale, int frame);
// Casting animation, frame 0 … 5: the taiji turned frame × 30 degrees (half a turn repeats it).
QImage taijiFrame(QSize size, qreal scale, int frame);
// The application icon, on any painter (a picture, or a scalable drawing for the desktop).
void paintAppIcon(QPainter &p, QSizeF size);
QImage appIcon(QSize size, qreal scale);
