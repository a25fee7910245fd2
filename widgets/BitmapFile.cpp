#include "BitmapFile.h"

#include "DrawnPictures.h"

#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <utility>
#include <vector>

namespace tanvel {

namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40; // BITMAPINFOHEADER; later versions start the same way
constexpr int kMaxSide = 32767;
// Rows read and converted at once: small enough to stay out of the allocator's mapped blocks.
constexpr qint64 kStripBytes = 96 * 1024;

// What the file and info headers say, for a "BM" file whose sizes are sane: a width of 1 to
// kMaxSide, a height of as many rows either way up (negative for top-down files).
struct Header {
    quint32 offset = 0;
    quint32 infoSize = 0;
    qint32 width = 0;
    qint32 height = 0;
    quint16 bits = 0;
    quint32 compression = 0;
};

bool ReadFileHeader(QFile &file, Header &header)
{
    uchar h[kFileHeader + kInfoHeader];
    if (file.read(reinterpret_cast<char *>(h), sizeof h) != qint64(sizeof h) || h[0] != 'B' || h[1] != 'M')
        return false;
    header.offset = qFromLittleEndian<quint32>(h + 10);
    header.infoSize = qFromLittleEndian<quint32>(h + 14);
    header.width = qFromLittleEndian<qint32>(h + 18);
    header.height = qFromLittleEndian<qint32>(h + 22);
    header.bits = qFromLittleEndian<quint16>(h + 28);
    header.compression = qFromLittleEndian<quint32>(h + 30);
    return header.infoSize >= kInfoHeader && header.width > 0 && header.width <= kMaxSide && header.height != 0 &&
           header.height >= -kMaxSide && header.height <= kMaxSide;
}

// The picture rows of an uncompressed bitmap file that the file does not hold in full, which Qt's
// reader leaves unwritten: as (first row, count) in the picture, top row 0; count 0 when whole.
std::pair<int, int> MissingRows(QFile &file)
{
    Header h;
    if (!file.open(QIODevice::ReadOnly) || !ReadFileHeader(file, h))
        return {0, 0};
    constexpr quint32 kRgb = 0, kBitFields = 3;
    if ((h.compression != kRgb && h.compression != kBitFields) || h.bits == 0 || h.bits > 32)
        return {0, 0};
    const int rows = h.height < 0 ? -h.height : h.height;
    const qint64 stride = (qint64(h.width) * h.bits + 31) / 32 * 4;
    const qint64 held = std::clamp<qint64>((file.size() - qint64(h.offset)) / stride, 0, rows);
    if (held == rows)
        return {0, 0};
    // Bottom-up files lose their top rows, top-down files their bottom rows.
    return h.height < 0 ? std::pair<int, int>(int(held), int(rows - held)) : std::pair<int, int>(0, int(rows - held));
}

} // namespace

BitmapFile::BitmapFile(const QString &fileName) : m_file(fileName)
{
    if (!ReadHeader()) {
        m_file.close();
        m_decoded = QImage(fileName);
        m_size = m_decoded.size();
        // A file may hold colour indexes beyond its colour table, and Qt reads past the table when
        // it draws them; every index gets an entry first, black where the file gave none.
        const int indexes = m_decoded.format() == QImage::Format_Indexed8 ? 256 : m_decoded.depth() == 1 ? 2 : 0;
        if (m_decoded.colorCount() < indexes) {
            QList<QRgb> table = m_decoded.colorTable();
            while (table.size() < indexes)
                table.append(qRgb(0, 0, 0));
            m_decoded.setColorTable(table);
        }
        // A file cut short: the rows it lacks are drawn black rather than as whatever memory held.
        QFile file(fileName);
        if (const auto [first, count] = MissingRows(file); count > 0 && !m_decoded.isNull()) {
            m_decoded = m_decoded.convertToFormat(m_decoded.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                               : QImage::Format_RGB32);
            for (int y = first; y < first + count && y < m_decoded.height(); ++y)
                std::fill_n(reinterpret_cast<QRgb *>(m_decoded.scanLine(y)), m_decoded.width(), qRgb(0, 0, 0));
        }
    }
}

bool BitmapFile::ReadHeader()
{
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    Header h;
    if (!ReadFileHeader(m_file, h) || h.bits != 24 || h.compression != 0 || h.offset < kFileHeader + h.infoSize)
        return false;
    m_topDown = h.height < 0;
    m_size = QSize(h.width, m_topDown ? -h.height : h.height);
    m_stride = (qint64(h.width) * 3 + 3) / 4 * 4;
    m_pixels = h.offset;
    // A short file is left to Qt's reader, which decides what of it to show.
    if (m_file.size() < m_pixels + m_stride * m_size.height()) {
        m_size = {};
        return false;
    }
    return true;
}

void BitmapFile::draw(QPainter &painter, const QRect &target, const QRect &dirty)
{
    // The part of the picture to show, in the picture's own coordinates.
    const QRect part = QRect(QPoint(0, 0), target.size()) & rect() & dirty.translated(-target.topLeft());
    if (part.isEmpty())
        return;
    if (const qreal ratio = PaintRatio(painter);
        !IsOneToOne(ratio) && DrawDrawnPicture(painter, m_file.fileName(), ratio, target.topLeft(), part))
        return;
    if (!m_decoded.isNull()) {
        painter.drawImage(target.topLeft() + part.topLeft(), m_decoded, part);
        return;
    }
    const int rowsPerStrip = static_cast<int>(std::max<qint64>(1, kStripBytes / m_stride));
    for (int top = part.top(); top <= part.bottom(); top += rowsPerStrip) {
        const QImage strip = ReadRows(top, std::min(rowsPerStrip, part.bottom() + 1 - top), part.left(), part.width());
        if (strip.isNull())
            return; // changed under us: what was drawn stays, the next paint reads it again
        painter.drawImage(target.topLeft() + QPoint(part.left(), top), strip);
    }
}

QImage BitmapFile::ReadRows(int top, int rows, int left, int width)
{
    // Rows top..top+rows-1 lie together in the file, last row first unless the file is top-down.
    const int firstInFile = m_topDown ? top : m_size.height() - (top + rows);
    std::vector<uchar> bytes(static_cast<std::size_t>(m_stride * rows));
    if (!m_file.seek(m_pixels + m_stride * firstInFile) ||
        m_file.read(reinterpret_cast<char *>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()))
        return {};
    QImage strip(width, rows, QImage::Format_RGB32);
    for (int i = 0; i < rows; ++i) {
        const uchar *in = bytes.data() + m_stride * (m_topDown ? i : rows - 1 - i) + qint64(left) * 3;
        auto *out = reinterpret_cast<QRgb *>(strip.scanLine(i));
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
    return strip;
}

QImage BitmapFile::image()
{
    if (!m_decoded.isNull() || isNull())
        return m_decoded;
    return ReadRows(0, m_size.height(), 0, m_size.width());
}

void DrawBitmapFile(QPainter &painter, const QString &fileName, const QRect &target, const QRect &dirty)
{
    BitmapFile(fileName).draw(painter, target, dirty);
}

void DrawBackgroundAtSize(QPainter &painter, const QString &fileName, QSize usual, QSize size, const QRect &dirty)
{
    if (size != usual) {
        const QImage grown = DrawnPicture(fileName, PaintRatio(painter), size);
        if (!grown.isNull()) {
            painter.save();
            painter.setClipRect(dirty, Qt::IntersectClip);
            painter.drawImage(0, 0, grown);
            painter.restore();
            return;
        }
    }
    DrawBitmapFile(painter, fileName, QRect(QPoint(0, 0), usual), dirty);
}

} // namespace tanvel
