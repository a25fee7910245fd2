#pragma once

// A bitmap file beside the program, read for one paint. Pages paint large backgrounds (up to
// 1000 x 700) at every paint, often for a small damaged area; decoding the whole file each time
// cost most of the program's time and held a full-size copy in memory at every paint. A plain
// uncompressed 24-bit file (what the art tool writes) is read straight from the file, only the
// rows and columns inside the area being painted, a strip of rows at a time. Any other file is
// decoded whole by Qt, as before. Nothing is kept between paints, so a file changed on disk
// shows at the next one. On a screen whose pixel ratio is not 1, the program's own pictures are
// drawn at that ratio instead (DrawnPictures.h), where the 1x file is there.

#include <QFile>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace tanvel {

class BitmapFile {
public:
    // Reads the file's header (or, for another kind of file, the whole picture).
    explicit BitmapFile(const QString &fileName);

    bool isNull() const { return m_size.isEmpty(); }
    QSize size() const { return m_size; }
    QRect rect() const { return QRect(QPoint(0, 0), m_size); }
    bool hasAlphaChannel() const { return m_decoded.hasAlphaChannel(); }

    // Copies the picture's top-left target.size() pixels, unscaled and cut off at its edges, to
    // target's corner: only the part inside dirty (in the painter's logical coordinates).
    void draw(QPainter &painter, const QRect &target, const QRect &dirty);

    // The whole picture. A plain 24-bit file is read here, without Qt's image readers, whose
    // plugins would otherwise be looked for before the first window shows.
    QImage image();

private:
    bool ReadHeader();
    // Rows [top, top + rows) of the file's part `columns`, as RGB32; null when the file changed.
    QImage ReadRows(int top, int rows, int left, int width);

    QFile m_file;
    QSize m_size;
    QImage m_decoded;      // the whole picture, for files not read directly
    qint64 m_pixels = 0;   // offset of the pixel rows
    qint64 m_stride = 0;   // bytes per row, padded to 4
    bool m_topDown = false;
};

// BitmapFile(fileName).draw(painter, target, dirty): a missing or unreadable file draws nothing.
void DrawBitmapFile(QPainter &painter, const QString &fileName, const QRect &target, const QRect &dirty);

// The background of a window that grows past its usual size with what it shows (a longer text):
// at `usual` size the file, as DrawBitmapFile draws it at (0, 0); at any other size the same picture
// drawn at that size where the program draws it (DrawnPictures.h), else the file at the corner.
void DrawBackgroundAtSize(QPainter &painter, const QString &fileName, QSize usual, QSize size, const QRect &dirty);

} // namespace tanvel
