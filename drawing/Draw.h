// Drawing helpers shared by every picture: grounds, frames, labels and the I Ching symbols.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QPainter>
#include <QString>

namespace draw {

// Label alignments: vertically centred, against the left or the right edge.
constexpr int kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kRight = Qt::AlignRight | Qt::AlignVCenter;

// The colour with the given alpha.
QColor faint(QRgb colour, int alpha);

// A picture of `size` logical pixels drawn at `scale` device pixels to the logical one. A painter on
// it works in logical pixels, so one drawing makes the 1x, 2x and 3x pictures alike.
QImage image(QSize size, qreal scale, QImage::Format format = QImage::Format_RGB32);
// A painter on a picture in its logical pixels at any ratio. Qt scales a painter by the picture's
// ratio only from 1 up; below 1 (a program made smaller to fit a small screen) it would draw one
// device pixel to the logical one, and the picture would be cut off.
class Painter : public QPainter {
public:
    explicit Painter(QImage *img);
};
// The picture's own rectangle in logical pixels.
QRect bounds(const QImage &img);

// A ground of the given size inside the traditional frame: where every page starts.
QImage canvas(QSize size, qreal scale);

// Deep blue-teal ground with darker edges.
void ground(QPainter &p, const QRect &r);
// The restrained traditional frame: two gold lines and a square meander in each corner.
void frame(QPainter &p, const QRect &r);
// A slightly darker field with a gold hairline, grouping the controls of one task.
void panel(QPainter &p, const QRect &r);
// A flat window behind a picture control at `inner`; the picture's own ground is the same colour.
void window(QPainter &p, const QRect &inner, QRgb fill);
// A gold hairline one pixel outside a control, so a coloured box looks set into the page.
void slot(QPainter &p, const QRect &inner);
// A one-pixel rule that fades out at both ends.
void hline(QPainter &p, int x1, int x2, int y, QRgb colour);

// Text with a soft shadow, so it reads on the gradient.
void text(QPainter &p, const QRect &r, const QString &s, const QFont &f, QRgb colour,
          int flags = Qt::AlignLeft | Qt::AlignVCenter);
// One character under the other, centred in r.
void verticalText(QPainter &p, const QRect &r, const QString &s, const QFont &f, QRgb colour);
// A page or window title in the Song face, gold.
void title(QPainter &p, const QRect &r, const QString &s, int pixels = 28);
// A label beside a control: light grey 黑体.
void label(QPainter &p, const QRect &r, const QString &s, int flags = Qt::AlignLeft | Qt::AlignVCenter,
           int pixels = 18);
// A quiet explanatory line.
void note(QPainter &p, const QRect &r, const QString &s, int flags = Qt::AlignLeft | Qt::AlignVCenter,
          int pixels = 14);

// Three lines of a trigram in r; bit 0 is the bottom line, bit 2 the top; 1 = yang (solid).
void trigram(QPainter &p, const QRectF &r, int lines, QRgb ink);
// The eight trigrams in the earlier-heaven ring around c, turned by `turn` degrees clockwise.
void baguaRing(QPainter &p, const QPointF &c, qreal radius, qreal turn, bool names);
// The taiji of radius r at c, turned by `turn` degrees clockwise.
void taiji(QPainter &p, const QPointF &c, qreal radius, qreal turn);
// The bagua ring of `radius` with a taiji of `taijiRadius` at c, faded to `opacity`. Drawn whole
// first and faded as one, so the taiji's overlapping parts show no seams through each other.
void fadedEmblem(QPainter &p, const QPointF &c, qreal radius, qreal taijiRadius, bool names, qreal opacity);

} // namespace draw
