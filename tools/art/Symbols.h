// Trigram pictures, the two animations and the icon.
#pragma once

#include <QImage>

// Three lines of a trigram (bit 0 bottom … bit 2 top, 1 = yang) in a thin frame;
// lines < 0 gives the empty frame shown before a cast.
QImage trigramPicture(QSize size, int lines);
// Idle animation, frame 1 … 24: the bagua ring turned (frame − 1) × 15 degrees.
QImage baguaFrame(QSize size, int frame);
// Casting animation, frame 0 … 5: the taiji turned frame × 30 degrees (half a turn repeats it).
QImage taijiFrame(QSize size, int frame);
QImage appIcon(QSize size);
