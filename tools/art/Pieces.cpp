#include "Pieces.h"

#include "Draw.h"
#include "Palette.h"

#include <QLinearGradient>
#include <QPainter>

using namespace palette;

QImage parchment(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(kParchment));
    g.setColorAt(1, QColor(240, 230, 204));
    p.fillRect(img.rect(), g);
    p.setPen(QColor(kParchmentEdge));
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}

QImage chartDot(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(kChart));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(5.5, 5.5), 3.6, 3.6);
    return img;
}

QImage webAddress(QSize size, const QString &address)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(kLinkBand));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = hei(14);
    f.setUnderline(true);
    p.setFont(f);
    p.setPen(QColor(140, 200, 236));
    p.drawText(img.rect(), Qt::AlignCenter, address);
    return img;
}
