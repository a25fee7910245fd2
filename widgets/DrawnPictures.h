#pragma once

// Pictures at the screen's pixel ratio. At 1x the program shows the bitmaps drawn at build time (the
// files beside it, read in part at each paint, and the embedded bitmaps). On a screen of any other
// ratio (a QT_SCALE_FACTOR of 1.25, 1.5, 2, 3, or below 1 where the window is made to fit) the same
// pictures are drawn anew at that ratio by the drawer the program installs, so lines and captions
// stay sharp instead of showing the 1x pixels enlarged; each is drawn once and kept for the next
// paint. A picture the drawer does not know (a file of the user's own) is shown from its 1x bitmap.

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace tanvel {

// Draws the picture `name` (a file name such as "gr.bmp", or ":/bmp/144.bmp" for an embedded
// bitmap) at `ratio` device pixels to the logical one, with that devicePixelRatio set, `size`
// logical pixels large (its own size when empty); a null image for a name it does not know.
using PictureDrawer = std::function<QImage(const QString &name, qreal ratio, QSize size)>;

// Installs the drawer (an empty one turns drawing off) and forgets every picture drawn before.
void SetPictureDrawer(PictureDrawer drawer);

// Device pixels to one logical pixel where the painter paints: the screen's ratio for a window,
// the image's for a picture painted at 2x.
qreal PaintRatio(const QPainter &painter);

// Ratios are told apart to the hundredth, as fine as the window's scale is ever chosen.
bool SameRatio(qreal a, qreal b);
// True when pictures at this ratio are the 1x bitmaps themselves.
bool IsOneToOne(qreal ratio);

// `name` drawn at `ratio`, kept for later calls; a null image when the ratio is 1 or no drawer
// knows the name.
QImage DrawnPicture(const QString &name, qreal ratio);
// `name` drawn `size` logical pixels large rather than its own size, for a window that grows with
// its text; at any ratio, 1 included. Kept like the others.
QImage DrawnPicture(const QString &name, qreal ratio, QSize size);

} // namespace tanvel
