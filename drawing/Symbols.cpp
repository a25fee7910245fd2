/*
 * Paints trigram frames, the idle and casting animation frames, and the application icon. Each is
 * drawn over the kWindow ground, so pictures and pages meet without a seam. In each animation only
 * one part turns with the frame number: the bagua ring by 15 degrees a frame, or the taiji by 30
 * degrees. Everything else in the drawing stays fixed. paintAppIcon draws on any QPainter, and
 * appIcon runs it on a new image.
 */
#include "drawing/Symbols.h"

#include "drawing/Draw.h"
#include "drawing/Palette.h"

#include <QPainter>
#include <QRadialGradient>

using namespace palette;

namespace {

QImage blankWindow(QSize size, qreal scale)
{
    QImage img = draw::image(size, scale);
    img.fill(QColor(kWindow));
    return img;
}

void circle(QPainter &p, QPointF c, qreal r, QRgb colour, qreal width)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(colour), width));
    p.drawEllipse(c, r, r);
}

} // namespace

QImage trigramPicture(QSize size, qreal scale, int lines)
{
    QImage img = blankWindow(size, scale);
    draw::Painter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(kGoldDim), 1));
    // The rectangle is inset 2.5 units so that its one-unit pen falls on whole pixels.
    // Antialiasing is then switched off so the trigram's bars have hard edges.
    p.drawRect(QRectF(2.5, 2.5, size.width() - 5, size.height() - 5));
    p.setRenderHint(QPainter::Antialiasing, false);
    if (lines < 0)
        return img;
    // Whole device pixels for crisp lines: the height holds three lines and two gaps of t pixels.
    const int height = img.height();
    const int width = img.width();
    // Take an image 100 pixels square. Then t = (57 + 2) / 5 = 11, and the three bars and two gaps
    // fill 55 pixels. The width w is 68, so the area starts at x = 16 and y = 22 in image pixels.
    const int t = (height * 57 / 100 + 2) / 5;
    const int w = width * 68 / 100;
    // The area is worked out in image pixels and then divided by scale into the painter's units.
    // This keeps its edges on whole pixels.
    const QRectF area(QRectF((width - w) / 2, (height - 5 * t) / 2, w, 5 * t).topLeft() / scale,
                      QSizeF(w, 5 * t) / scale);
    draw::trigram(p, area, lines, kGold);
    return img;
}

QImage baguaFrame(QSize size, qreal scale, int frame)
{
    QImage img = blankWindow(size, scale);
    draw::Painter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const qreal R = size.width() / 2.0 - 4;
    circle(p, c, R, kGoldDim, 1);
    circle(p, c, R - 4, kGold, 1.5);
    // A fixed dial, so the turning ring is seen to move.
    p.setPen(QPen(QColor(kGoldDim), 1));
    // Each of the 24 ticks is drawn from a fresh save. The rotations therefore never build up, and
    // every tick sits 15 degrees from the next, the same step the ring turns per frame.
    for (int i = 0; i < 24; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 15);
        p.drawLine(QPointF(0, -(R - 5)), QPointF(0, -(R - 9)));
        p.restore();
    }
    // Frame 1 gives 0 degrees and frame 24 gives 345 degrees. Going from 24 back to 1 is therefore
    // one more 15-degree step, with no position shown twice.
    draw::baguaRing(p, c, R * 0.78, (frame - 1) * 15.0, true);
    circle(p, c, R * 0.5, kGoldDim, 1);
    draw::taiji(p, c, R * 0.42, 0);
    return img;
}

QImage taijiFrame(QSize size, qreal scale, int frame)
{
    QImage img = blankWindow(size, scale);
    draw::Painter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const qreal R = size.width() / 2.0 - 4;
    QRadialGradient glow(c, R);
    // The first stop is at 0.45, so the glow keeps alpha 90 out to that radius. It then fades to
    // nothing at R.
    glow.setColorAt(0.45, QColor(244, 210, 126, 90));
    glow.setColorAt(1, QColor(244, 210, 126, 0));
    p.fillRect(draw::bounds(img), glow);
    circle(p, c, R, kGoldDim, 1);
    draw::baguaRing(p, c, R * 0.84, 0, false);
    draw::taiji(p, c, R * 0.6, frame * 30.0);
    return img;
}

void paintAppIcon(QPainter &p, QSizeF size)
{
    // The whole rectangle is filled first, so an icon painted onto a scalable drawing has no
    // transparent corners.
    p.fillRect(QRectF(QPointF(0, 0), size), QColor(kWindow));
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const qreal R = size.width() / 2.0;
    // The rim keeps its share of the icon at every size (1.5 pixels wide at 64).
    circle(p, c, R - R * 1.5 / 32, kGold, R / 16);
    draw::baguaRing(p, c, R * 0.72, 0, false);
    draw::taiji(p, c, R * 0.42, 0);
}

QImage appIcon(QSize size, qreal scale)
{
    QImage img = draw::image(size, scale);
    draw::Painter p(&img);
    paintAppIcon(p, size);
    return img;
}
