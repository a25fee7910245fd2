/*
 * Provides the shared drawing layer every picture is built from. image() makes a picture sized in
 * device pixels but tagged with its ratio. Painter corrects its own scale so callers always draw
 * in logical pixels, and canvas() starts a page by laying ground() and then frame() on such a
 * picture. The other helpers save and restore any pen, hint or transform they change, so they can
 * follow one another on one painter. text() underlies title, label, note and verticalText, and
 * fadedEmblem draws baguaRing and taiji onto a transparent layer before blending it in at one
 * opacity.
 */
#include "drawing/Draw.h"

#include "drawing/Palette.h"
#include "drawing/Trigrams.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace draw {

using namespace palette;

QColor faint(QRgb colour, int alpha)
{
    QColor c(colour);
    c.setAlpha(alpha);
    return c;
}

QImage image(QSize size, qreal scale, QImage::Format format)
{
    // The device size is the logical size times the scale, rounded: 100 × 40 at scale 1.5 gives
    // 150 × 60 device pixels, while the ratio set on the next line keeps it reporting 100 × 40
    // logical pixels.
    QImage img((QSizeF(size) * scale).toSize(), format);
    img.setDevicePixelRatio(scale);
    return img;
}

Painter::Painter(QImage *img) : QPainter(img)
{
    // m11 is the horizontal scale the painter already applies to the picture. If it differs from
    // the picture's ratio, the extra scale makes up the difference: a ratio of 0.75 painted at 1
    // gets a further 0.75. The painted > 0 test keeps the division from reaching zero.
    const qreal wanted = img->devicePixelRatio();
    const qreal painted = deviceTransform().m11();
    if (painted > 0 && std::abs(painted - wanted) > 1e-6)
        scale(wanted / painted, wanted / painted);
}

QRect bounds(const QImage &img)
{
    // deviceIndependentSize divides the device size by the ratio, so this is the logical rectangle
    // that callers draw in.
    return QRect(QPoint(0, 0), (img.deviceIndependentSize()).toSize());
}

QImage canvas(QSize size, qreal scale)
{
    QImage img = image(size, scale);
    Painter p(&img);
    // The ground goes down first, because the frame's lines must lie on top of it.
    ground(p, bounds(img));
    frame(p, bounds(img));
    return img;
}

void ground(QPainter &p, const QRect &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(kGroundTop));
    g.setColorAt(1, QColor(kGroundBottom));
    p.fillRect(r, g);
    // The radius is three quarters of the longer side, and the edges stay clear out to 55 % of it.
    // For 800 × 600 the radius is 600, so nothing darkens within 330 pixels of the centre, and the
    // dark reaches alpha 80 only beyond the corners.
    QRadialGradient edge(r.center(), std::max(r.width(), r.height()) * 0.75);
    edge.setColorAt(0.55, QColor(0, 0, 0, 0));
    edge.setColorAt(1, QColor(0, 0, 0, 80));
    p.fillRect(r, edge);
}

namespace {

// A square meander (回纹) in the corner at `at`, opening towards (sx, sy).
void meander(QPainter &p, QPointF at, int sx, int sy)
{
    constexpr qreal u = 3;
    // Corner points in units of u pixels. The signs sx and sy mirror the same path so that it
    // serves all four corners.
    static constexpr QPointF kPath[] = {{1, 7}, {1, 1}, {7, 1}, {7, 5}, {3, 5}, {3, 3}, {5, 3}};
    QPolygonF poly;
    for (const QPointF &q : kPath)
        poly << QPointF(at.x() + sx * q.x() * u, at.y() + sy * q.y() * u);
    p.drawPolyline(poly);
}

} // namespace

void frame(QPainter &p, const QRect &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // The 3.5 inset puts the one-pixel outer line on pixel centres so it stays sharp. The inner
    // rectangle sits on whole pixels for its two-pixel pen.
    const QRectF outer = QRectF(r).adjusted(3.5, 3.5, -3.5, -3.5);
    const QRectF inner = QRectF(r).adjusted(7, 7, -7, -7);
    p.setPen(QPen(QColor(kGoldDim), 1));
    p.drawRect(outer);
    p.setPen(QPen(QColor(kGold), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(inner);
    p.setPen(QPen(QColor(kGold), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // Each meander starts two pixels inside a corner of the inner line, and its signs turn it
    // towards the middle of the page.
    meander(p, inner.topLeft() + QPointF(2, 2), 1, 1);
    meander(p, inner.topRight() + QPointF(-2, 2), -1, 1);
    meander(p, inner.bottomLeft() + QPointF(2, -2), 1, -1);
    meander(p, inner.bottomRight() + QPointF(-2, -2), -1, -1);
    p.restore();
}

void panel(QPainter &p, const QRect &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill(kPanel);
    fill.setAlpha(170);
    QColor line(kGoldDim);
    line.setAlpha(150);
    p.setPen(QPen(line, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p.restore();
}

void window(QPainter &p, const QRect &inner, QRgb fill)
{
    p.save();
    // The fill reaches three pixels past the control, so the picture's edge meets a ground of the
    // same colour. The two gold lines then sit at 3.5 and 5.5 pixels out.
    p.fillRect(inner.adjusted(-3, -3, 3, 3), QColor(fill));
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(kGoldDim), 1));
    p.drawRect(QRectF(inner).adjusted(-3.5, -3.5, 3.5, 3.5));
    p.setPen(QPen(QColor(kGold), 1));
    p.drawRect(QRectF(inner).adjusted(-5.5, -5.5, 5.5, 5.5));
    p.restore();
}

void slot(QPainter &p, const QRect &inner)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(kGoldDim), 1));
    p.drawRect(QRectF(inner).adjusted(-1.5, -1.5, 1.5, 1.5));
    p.restore();
}

void hline(QPainter &p, int x1, int x2, int y, QRgb colour)
{
    // The colour fades in over the first 15 % of the run and out over the last. From 30 to 780 it
    // is full from x 142.5 to 667.5.
    QLinearGradient g(x1, 0, x2, 0);
    QColor c(colour);
    QColor clear(colour);
    clear.setAlpha(0);
    g.setColorAt(0, clear);
    g.setColorAt(0.15, c);
    g.setColorAt(0.85, c);
    g.setColorAt(1, clear);
    p.fillRect(QRect(x1, y, x2 - x1, 1), g);
}

void text(QPainter &p, const QRect &r, const QString &s, const QFont &f, QRgb colour, int flags)
{
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(f);
    // The shadow goes first, one pixel down and right at alpha 150, so the text in its own colour
    // covers all but its edge.
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(r.translated(1, 1), flags, s);
    p.setPen(QColor(colour));
    p.drawText(r, flags, s);
    p.restore();
}

void verticalText(QPainter &p, const QRect &r, const QString &s, const QFont &f, QRgb colour)
{
    // Each character gets a cell 5/4 of the font's pixel size tall. With 20-pixel type the step is
    // 25, so four characters take 100 pixels and begin 50 above the centre.
    const int step = f.pixelSize() * 5 / 4;
    const int total = step * int(s.size());
    int y = r.center().y() - total / 2;
    for (const QChar c : s) {
        text(p, QRect(r.left(), y, r.width(), step), QString(c), f, colour, Qt::AlignCenter);
        y += step;
    }
}

void title(QPainter &p, const QRect &r, const QString &s, int pixels)
{
    text(p, r, s, song(pixels, true), kGold, Qt::AlignCenter);
}

void label(QPainter &p, const QRect &r, const QString &s, int flags, int pixels)
{
    text(p, r, s, hei(pixels), kText, flags);
}

void note(QPainter &p, const QRect &r, const QString &s, int flags, int pixels)
{
    text(p, r, s, hei(pixels), kTextDim, flags);
}

void trigram(QPainter &p, const QRectF &r, int lines, QRgb ink)
{
    // The lines sit at offsets 0, 2t and 4t, each t tall.
    const qreal t = r.height() / 5; // three lines and two gaps of equal height
    const qreal gap = r.width() / 5;
    for (int i = 0; i < 3; ++i) {
        // For lines = 5 (binary 101), i = 0 tests 4 and finds yang, i = 1 tests 2 and finds yin,
        // and i = 2 tests 1 and finds yang.
        const bool yang = lines & (4 >> i); // i = 0 is the top line
        const qreal y = r.top() + i * 2 * t;
        if (yang) {
            p.fillRect(QRectF(r.left(), y, r.width(), t), QColor(ink));
        } else {
            // A yin line is two halves with a gap of a fifth of the width between them. A width of
            // 24 gives a gap of 4.8 and halves of 9.6.
            const qreal half = (r.width() - gap) / 2;
            p.fillRect(QRectF(r.left(), y, half, t), QColor(ink));
            p.fillRect(QRectF(r.right() - half, y, half, t), QColor(ink));
        }
    }
}

void baguaRing(QPainter &p, const QPointF &c, qreal radius, qreal turn, bool names)
{
    // Trigram size follows the radius: at radius 50 each is 18 wide and 10.8 tall.
    const qreal w = radius * 0.36;
    const qreal h = w * 0.6;
    for (const Trigram &t : kTrigrams) {
        p.save();
        p.translate(c);
        // Each trigram is drawn at the top of the ring, and this rotation about the centre carries
        // it to its own angle.
        p.rotate(t.ringAngle + turn);
        // Upright in the rotated frame: the bottom line faces the centre, as in the old diagrams.
        trigram(p, QRectF(-w / 2, -radius - h / 2, w, h), t.lines, kGold);
        if (names) {
            // Names grow with the radius but are never below 10 pixels. Radius 50 would give 8, so
            // the size stays at 10.
            const int px = std::max(10, int(radius * 0.16));
            text(p, QRect(int(-px), int(-radius + h / 2 + 3), 2 * px, px + 4), QString::fromUtf8(t.name),
                 hei(px), kText, Qt::AlignCenter);
        }
        p.restore();
    }
}

void fadedEmblem(QPainter &p, const QPointF &c, qreal radius, qreal taijiRadius, bool names, qreal opacity)
{
    // Room for the trigrams and their names outside the ring.
    const qreal reach = radius * 1.25;
    // toAlignedRect rounds outward, so the layer covers the whole reach in whole pixels.
    const QRect area = QRectF(c.x() - reach, c.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
    // The layer takes the target's ratio, so its device pixels line up with the page's.
    QImage layer = image(area.size(), p.device()->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // Scoped, so the layer's painter has finished before the layer is drawn onto p.
        Painter lp(&layer);
        // The centre is moved from page coordinates into the layer's own coordinates.
        const QPointF inside = c - area.topLeft();
        baguaRing(lp, inside, radius, 0, names);
        taiji(lp, inside, taijiRadius, 0);
    }
    p.save();
    p.setOpacity(opacity);
    p.drawImage(area.topLeft(), layer);
    p.restore();
}

void taiji(QPainter &p, const QPointF &c, qreal radius, qreal turn)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(c);
    p.rotate(turn);
    const QColor yang(kYang);
    const QColor yin(kYin);
    p.setPen(Qt::NoPen);
    p.setBrush(yin);
    // The taiji is built by overpainting: a yin disc, the right half in yang, a yang half-size
    // disc above and a yin one below, then the two dots in the opposite colours.
    p.drawEllipse(QPointF(0, 0), radius, radius);
    p.setBrush(yang);
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock. A start of
    // -90° with a 180° span therefore fills the right half.
    p.drawPie(QRectF(-radius, -radius, 2 * radius, 2 * radius), -90 * 16, 180 * 16);
    p.drawEllipse(QPointF(0, -radius / 2), radius / 2, radius / 2);
    p.setBrush(yin);
    p.drawEllipse(QPointF(0, radius / 2), radius / 2, radius / 2);
    p.drawEllipse(QPointF(0, -radius / 2), radius / 7, radius / 7);
    p.setBrush(yang);
    p.drawEllipse(QPointF(0, radius / 2), radius / 7, radius / 7);
    p.setBrush(Qt::NoBrush);
    // The rim width follows the radius but is never under 1.5.
    p.setPen(QPen(QColor(kGold), std::max<qreal>(1.5, radius / 30)));
    p.drawEllipse(QPointF(0, 0), radius, radius);
    p.restore();
}

} // namespace draw
