/*
 * Draws three small pictures, each on a new image from draw::image. Each one first fills its
 * ground with the palette colour of the page it will sit on, so its edges vanish against that
 * page.
 */
#include "drawing/Pieces.h"

#include "drawing/Draw.h"
#include "drawing/Palette.h"

#include <QLinearGradient>
#include <QPainter>

using namespace palette;

QImage parchment(QSize size, qreal scale)
{
    QImage img = draw::image(size, scale);
    draw::Painter p(&img);
    // The gradient runs down the full logical height. It goes from kParchment at the top to a
    // slightly darker tone at the bottom.
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(kParchment));
    g.setColorAt(1, QColor(240, 230, 204));
    p.fillRect(draw::bounds(img), g);
    // A border one logical pixel wide along the edge, at any scale.
    const QRect r = draw::bounds(img);
    const QColor edge(kParchmentEdge);
    p.fillRect(QRect(0, 0, r.width(), 1), edge);
    p.fillRect(QRect(0, r.height() - 1, r.width(), 1), edge);
    p.fillRect(QRect(0, 0, 1, r.height()), edge);
    p.fillRect(QRect(r.width() - 1, 0, 1, r.height()), edge);
    return img;
}

QImage chartDot(QSize size, qreal scale)
{
    QImage img = draw::image(size, scale);
    // The ground is filled before the painter starts, so only the dot differs from the chart
    // behind it.
    img.fill(QColor(kChart));
    draw::Painter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // A centre of (5.5, 5.5) is the middle of pixel (5, 5), which spans 5 to 6 on each axis. A
    // radius of 3.6 then reaches from about 1.9 to 9.1.
    p.drawEllipse(QPointF(5.5, 5.5), 3.6, 3.6);
    return img;
}

QImage webAddress(QSize size, qreal scale, const QString &address)
{
    QImage img = draw::image(size, scale);
    // kLinkBand is the same colour the about box paints under this picture, so the two meet
    // without a visible edge.
    img.fill(QColor(kLinkBand));
    draw::Painter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = hei(14);
    // The underline and the light blue pen make the address read as a link.
    f.setUnderline(true);
    p.setFont(f);
    p.setPen(QColor(140, 200, 236));
    p.drawText(draw::bounds(img), Qt::AlignCenter, address);
    return img;
}
