#pragma once

// Pictures at the screen's pixel ratio. At 1x the program shows the bitmaps drawn at build time (the
// files beside it, read in part at each paint, and the embedded bitmaps). On a screen of any other
// ratio (a QT_SCALE_FACTOR of 1.25, 1.5, 2, 3, or below 1 where the window is made to fit) the same
// pictures are drawn anew at that ratio by the drawer the program installs, so lines and captions
// stay sharp instead of showing the 1x pixels enlarged. Each is drawn once and kept in a file of
// the user's cache folder, for this paint, the next and the next run, and read as the 1x bitmaps
// are, only the part a paint needs: at 2x the pictures of a walk through the pages would otherwise
// hold some 40 MB. Small ones (button faces) also stay in memory. A picture the drawer does not
// know (a file of the user's own) is shown from its 1x bitmap.

#include <QImage>
#include <QPoint>
#include <QRect>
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

// Keeps the pictures in cacheFolder/pictures-<build> (build: what tells this build of the program
// from others, whose folders there are removed). Without a folder (cacheFolder empty, the
// default) or where it takes no files, pictures are kept in memory only.
void SetPictureFolder(const QString &cacheFolder, const QString &build);

// Device pixels to one logical pixel where the painter paints: the screen's ratio for a window,
// the image's for a picture painted at 2x.
qreal PaintRatio(const QPainter &painter);

// Ratios are told apart to the hundredth, as fine as the window's scale is ever chosen.
bool SameRatio(qreal a, qreal b);
// True when pictures at this ratio are the 1x bitmaps themselves.
bool IsOneToOne(qreal ratio);

// `name` drawn at `ratio`, whole; a null image when the ratio is 1 or no drawer knows the name.
QImage DrawnPicture(const QString &name, qreal ratio);
// `name` drawn `size` logical pixels large rather than its own size, for a window that grows with
// its text; at any ratio, 1 included. Kept like the others.
QImage DrawnPicture(const QString &name, qreal ratio, QSize size);

// Paints the part `part` (in the picture's logical pixels) of `name` drawn at `ratio`, its corner
// at `at`; false, painting nothing, when DrawnPicture would give a null image.
bool DrawDrawnPicture(QPainter &painter, const QString &name, qreal ratio, const QPoint &at, const QRect &part);

} // namespace tanvel
