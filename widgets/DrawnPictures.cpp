#include "DrawnPictures.h"

#include <QCache>
#include <QDir>
#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tanvel {

namespace {

// Without a folder, enough for the main window's and a page's backgrounds and a whole animation
// loop at any ratio (12 MB at 1x, growing with the square of the ratio): a smaller cache would draw
// every frame of the animation anew.
constexpr qint64 kCacheKbAtOne = 12 * 1024;
// With a folder, only small pictures stay in memory (button faces, which are painted whole): the
// rest is read from its file, the part a paint needs.
constexpr qint64 kSmallKb = 256;
constexpr qint64 kSmallCacheKb = 4 * 1024;
// Rows read at once, as for the bitmaps beside the program.
constexpr qint64 kStripBytes = 96 * 1024;

// A picture's file: "TVP1", its width and height in device pixels and its QImage format (RGB32, or
// ARGB32_Premultiplied where it has transparent parts), all 32-bit little-endian, then its rows
// of four bytes a pixel, top row first: read straight into an image, nothing to convert.
constexpr char kMagic[4] = {'T', 'V', 'P', '1'};
constexpr qint64 kHeader = 16;

class PictureFile {
public:
    explicit PictureFile(const QString &path) : m_file(path) {}

    // Whether the file is whole: a header that makes sense and every row.
    bool Open()
    {
        uchar h[kHeader];
        if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
            m_file.read(reinterpret_cast<char *>(h), kHeader) != kHeader || std::memcmp(h, kMagic, 4) != 0)
            return false;
        const auto width = qFromLittleEndian<qint32>(h + 4), height = qFromLittleEndian<qint32>(h + 8);
        const auto format = static_cast<QImage::Format>(qFromLittleEndian<qint32>(h + 12));
        if (width <= 0 || height <= 0 || width > 32767 || height > 32767 ||
            (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
            m_file.size() != kHeader + qint64(width) * height * 4)
            return false;
        m_size = QSize(width, height);
        m_format = format;
        return true;
    }

    QSize size() const { return m_size; }

    // The device pixels of part; null when the file cannot be read.
    QImage Read(const QRect &part)
    {
        QImage image(part.size(), m_format);
        if (image.isNull())
            return {};
        const qint64 stride = qint64(m_size.width()) * 4;
        const bool wholeRows = part.left() == 0 && part.width() == m_size.width();
        for (int row = 0; row < part.height(); ++row) {
            // Whole rows lie together in the file: one read for all of them.
            const qint64 bytes = wholeRows ? stride * part.height() : qint64(part.width()) * 4;
            if (!m_file.seek(kHeader + stride * (part.top() + row) + qint64(part.left()) * 4) ||
                m_file.read(reinterpret_cast<char *>(image.scanLine(row)), bytes) != bytes)
                return {};
            if (wholeRows)
                break;
        }
        return image;
    }

    // Paints the device pixels of a narrow part (an animation over a page's background, ten times
    // a second) straight from the file's pages, mapped for this paint only: it would otherwise take
    // a read for every row. A wide part is read in strips instead, so that a whole page's paint
    // never has the whole picture in memory at once. False when it is not drawn here.
    bool Draw(QPainter &painter, const QPointF &at, const QRect &part, qreal scale)
    {
        if (part.width() * 2 > m_size.width())
            return false;
        // Only a raster painter is done with the pixels when drawImage returns (a picture or a
        // printer would keep the image for later).
        if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster)
            return false;
        const qint64 stride = qint64(m_size.width()) * 4;
        const qint64 first = kHeader + stride * part.top() + qint64(part.left()) * 4;
        const qint64 length = stride * (part.height() - 1) + qint64(part.width()) * 4;
        uchar *pixels = m_file.map(first, length);
        if (!pixels)
            return false;
        QImage view(pixels, part.width(), part.height(), static_cast<qsizetype>(stride), m_format);
        view.setDevicePixelRatio(scale);
        painter.drawImage(at, view);
        view = QImage(); // no image may outlive the mapping
        m_file.unmap(pixels);
        return true;
    }

private:
    QFile m_file;
    QSize m_size;
    QImage::Format m_format = QImage::Format_RGB32;
};

bool Store(const QString &path, const QImage &picture)
{
    if (!QDir().mkpath(path.section(QLatin1Char('/'), 0, -2)))
        return false;
    uchar h[kHeader];
    std::memcpy(h, kMagic, 4);
    qToLittleEndian<qint32>(picture.width(), h + 4);
    qToLittleEndian<qint32>(picture.height(), h + 8);
    qToLittleEndian<qint32>(static_cast<qint32>(picture.format()), h + 12);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char *>(h), kHeader) != kHeader)
        return false;
    for (int y = 0; y < picture.height(); ++y)
        if (file.write(reinterpret_cast<const char *>(picture.constScanLine(y)), qint64(picture.width()) * 4) !=
            qint64(picture.width()) * 4)
            return false;
    return file.commit();
}

struct Drawn {
    PictureDrawer drawer;
    QString folder;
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

// A picture drawn at a size of its own (not its natural one) is told apart by that size.
QString SizeSuffix(QSize size)
{
    return size.isEmpty() ? QString() : QStringLiteral("#%1x%2").arg(size.width()).arg(size.height());
}

QString Key(const QString &name, int hundredths, QSize size = QSize())
{
    return name + QLatin1Char('@') + QString::number(hundredths) + SizeSuffix(size);
}

QString FilePath(const QString &name, int hundredths, QSize size = QSize())
{
    QString file = name;
    if (file.startsWith(QLatin1String(":/")))
        file.remove(0, 2);
    file.replace(QLatin1Char('/'), QLatin1Char('-'));
    return State().folder + QLatin1Char('/') + QString::number(hundredths) + QLatin1Char('/') + file + SizeSuffix(size);
}

qint64 Kb(const QImage &picture)
{
    return std::max<qint64>(1, picture.sizeInBytes() / 1024);
}

void Keep(const QString &key, const QImage &picture, qreal scale)
{
    Drawn &state = State();
    if (state.folder.isEmpty())
        state.pictures.setMaxCost(std::max<qint64>(state.pictures.maxCost(), qint64(kCacheKbAtOne * scale * scale)));
    else if (Kb(picture) > kSmallKb)
        return;
    state.pictures.insert(key, new QImage(picture), static_cast<qsizetype>(Kb(picture)));
}

// Draws the picture, and keeps its file for the next paint and the next run.
QImage DrawAnew(const QString &name, int hundredths, QSize size = QSize())
{
    Drawn &state = State();
    const qreal scale = hundredths / 100.0;
    QImage picture = state.drawer(name, scale, size);
    if (picture.isNull())
        return {};
    picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                : QImage::Format_RGB32);
    // A folder that takes no files is given up for this run: the pictures are kept in memory.
    if (!state.folder.isEmpty() && !Store(FilePath(name, hundredths, size), picture)) {
        state.folder.clear();
        state.pictures.setMaxCost(0);
    }
    Keep(Key(name, hundredths, size), picture, scale);
    return picture;
}

} // namespace

void SetPictureDrawer(PictureDrawer drawer)
{
    State().drawer = std::move(drawer);
    State().pictures.clear();
}

void SetPictureFolder(const QString &cacheFolder, const QString &build)
{
    Drawn &state = State();
    state.pictures.clear();
    state.pictures.setMaxCost(cacheFolder.isEmpty() ? 0 : kSmallCacheKb);
    state.folder.clear();
    if (cacheFolder.isEmpty())
        return;
    const QString mine = QStringLiteral("pictures-") + build;
    QDir cache(cacheFolder);
    // Pictures of other builds of the program would never be read again. Picked by name here, not
    // by a name filter: that compiles a regular expression, which maps 0.5 MB of code before the
    // window shows.
    for (const QString &other : cache.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (other.startsWith(QLatin1String("pictures-")) && other != mine)
            QDir(cache.filePath(other)).removeRecursively();
    state.folder = cache.filePath(mine);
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
    const QString key = Key(name, hundredths, size);
    if (const QImage *kept = state.pictures.object(key))
        return *kept;
    if (!state.folder.isEmpty()) {
        PictureFile file(FilePath(name, hundredths, size));
        if (file.Open()) {
            QImage picture = file.Read(QRect(QPoint(0, 0), file.size()));
            if (!picture.isNull()) {
                picture.setDevicePixelRatio(hundredths / 100.0);
                Keep(key, picture, hundredths / 100.0);
                return picture;
            }
        }
    }
    return DrawAnew(name, hundredths, size);
}

bool DrawDrawnPicture(QPainter &painter, const QString &name, qreal ratio, const QPoint &at, const QRect &part)
{
    Drawn &state = State();
    if (!state.drawer || IsOneToOne(ratio) || ratio <= 0)
        return false;
    const int hundredths = Hundredths(ratio);
    const qreal scale = hundredths / 100.0;
    const auto whole = [&](const QImage &picture) {
        painter.save();
        painter.setClipRect(part.translated(at), Qt::IntersectClip);
        painter.drawImage(at, picture);
        painter.restore();
        return true;
    };
    if (const QImage *kept = state.pictures.object(Key(name, hundredths)))
        return whole(*kept);
    PictureFile file(state.folder.isEmpty() ? QString() : FilePath(name, hundredths));
    if (state.folder.isEmpty() || !file.Open()) {
        const QImage picture = DrawAnew(name, hundredths);
        return !picture.isNull() && whole(picture);
    }
    // The device pixels under the part, read a strip at a time.
    const QRect device = QRect(QPoint(int(std::floor(part.left() * scale)), int(std::floor(part.top() * scale))),
                               QPoint(int(std::ceil((part.right() + 1) * scale)) - 1,
                                      int(std::ceil((part.bottom() + 1) * scale)) - 1)) &
                         QRect(QPoint(0, 0), file.size());
    if (device.isEmpty())
        return true;
    painter.save();
    painter.setClipRect(part.translated(at), Qt::IntersectClip);
    if (!file.Draw(painter, QPointF(at) + QPointF(device.topLeft()) / scale, device, scale)) {
        const int rowsPerStrip = static_cast<int>(std::max<qint64>(1, kStripBytes / (qint64(device.width()) * 4)));
        for (int top = device.top(); top <= device.bottom(); top += rowsPerStrip) {
            QImage strip =
                file.Read(QRect(device.left(), top, device.width(), std::min(rowsPerStrip, device.bottom() + 1 - top)));
            if (strip.isNull())
                break; // what was drawn stays; the next paint reads it again
            strip.setDevicePixelRatio(scale);
            painter.drawImage(QPointF(at) + QPointF(device.left(), top) / scale, strip);
        }
    }
    painter.restore();
    return true;
}

} // namespace tanvel
