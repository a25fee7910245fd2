#include "DrawnPictures.h"

#include <QCache>
#include <QPainter>

#include <cmath>

namespace tanvel {

namespace {

// Enough for the main window's and a page's backgrounds and a whole animation loop at any ratio
// (12 MB at 1x, growing with the square of the ratio): a smaller cache would draw every frame of
// the animation anew.
constexpr qint64 kCacheKbAtOne = 12 * 1024;

struct Drawn {
    PictureDrawer drawer;
    QCache<QString, QImage> pictures;
};

Drawn &State()
{
    static Drawn drawn;
    return drawn;
}

int Hundredths(qreal ratio)
{
    return static_cast<int>(std::lround(ratio * 100));
}

} // namespace

void SetPictureDrawer(PictureDrawer drawer)
{
    State().drawer = std::move(drawer);
    State().pictures.clear();
}

qreal PaintRatio(const QPainter &painter)
{
    const QTransform t = painter.deviceTransform();
    return std::hypot(t.m11(), t.m12());
}

bool SameRatio(qreal a, qreal b)
{
    return Hundredths(a) == Hundredths(b);
}

bool IsOneToOne(qreal ratio)
{
    return SameRatio(ratio, 1);
}

QImage DrawnPicture(const QString &name, qreal ratio)
{
    if (IsOneToOne(ratio))
        return {};
    return DrawnPicture(name, ratio, QSize());
}

QImage DrawnPicture(const QString &name, qreal ratio, QSize size)
{
    Drawn &state = State();
    if (!state.drawer || ratio <= 0)
        return {};
    const int hundredths = Hundredths(ratio);
    QString key = name + QLatin1Char('@') + QString::number(hundredths);
    if (!size.isEmpty())
        key += QStringLiteral("#%1x%2").arg(size.width()).arg(size.height());
    if (const QImage *kept = state.pictures.object(key))
        return *kept;
    const QImage picture = state.drawer(name, hundredths / 100.0, size);
    if (picture.isNull())
        return {};
    const qreal scale = hundredths / 100.0;
    state.pictures.setMaxCost(std::max<qint64>(state.pictures.maxCost(), qint64(kCacheKbAtOne * scale * scale)));
    state.pictures.insert(key, new QImage(picture), static_cast<qsizetype>(std::max<qint64>(1, picture.sizeInBytes() / 1024)));
    return picture;
}

} // namespace tanvel
