#include "BitmapFile.h"

#include "TestArt.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using tanvel::BitmapFile;

namespace {

class BitmapFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    static QByteArray Bytes(const QString &name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Write(const QString &name, const QByteArray &bytes)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // The same 24-bit file with its rows stored top row first, as a negative height says.
    static QByteArray TopDown(const QByteArray &bottomUp, int width, int height)
    {
        const int offset = qFromLittleEndian<quint32>(bottomUp.constData() + 10);
        const int stride = (width * 3 + 3) / 4 * 4;
        QByteArray out = bottomUp.left(offset);
        qToLittleEndian<qint32>(-height, out.data() + 22);
        for (int row = height - 1; row >= 0; --row)
            out += bottomUp.mid(offset + row * stride, stride);
        return out;
    }

    QTemporaryDir m_dir;
    QString m_previous;
};

QImage Canvas()
{
    QImage canvas(1100, 120, QImage::Format_RGB32);
    canvas.fill(0xff405060);
    return canvas;
}

// Each file drawn by BitmapFile must look exactly as Qt's own decoding drawn the same way, for
// pictures wider than a strip is tall, odd widths (padded rows), rows stored either way, files
// only Qt reads, and files that are not bitmaps or missing.
TEST_F(BitmapFileTest, DrawsWhatQtsDecodingDraws)
{
    ASSERT_TRUE(art::Pattern(7, 5).save("odd.bmp", "BMP"));
    ASSERT_TRUE(art::Pattern(1000, 100).save("wide.bmp", "BMP"));
    Write("topdown.bmp", TopDown(Bytes("wide.bmp"), 1000, 100));
    ASSERT_TRUE(art::Pattern(30, 20).convertToFormat(QImage::Format_Indexed8).save("indexed.bmp", "BMP"));
    ASSERT_TRUE(art::Pattern(30, 20).save("png.bmp", "PNG"));

    const QRect targets[] = {{3, 4, 1000, 100}, {10, 2, 5, 3}, {0, 0, 1100, 120}};
    const QRect dirties[] = {{0, 0, 1100, 120}, {20, 30, 400, 41}, {-50, 90, 100, 100}, {500, 10, 0, 0}};
    for (const char *name : {"odd.bmp", "wide.bmp", "topdown.bmp", "indexed.bmp", "png.bmp", "gone.bmp"}) {
        const QImage reference(QString::fromLatin1(name));
        BitmapFile file{QString::fromLatin1(name)};
        EXPECT_EQ(file.size(), reference.size()) << name;
        // The whole picture at once, as the embedded bitmaps are read.
        EXPECT_EQ(file.image().convertToFormat(QImage::Format_RGB32), reference.convertToFormat(QImage::Format_RGB32))
            << name;
        for (const QRect &target : targets)
            for (const QRect &dirty : dirties) {
                QImage expected = Canvas();
                {
                    QPainter p(&expected);
                    p.setClipRect(dirty);
                    p.drawImage(target.topLeft(), reference, QRect(QPoint(0, 0), target.size()));
                }
                QImage seen = Canvas();
                {
                    QPainter p(&seen);
                    file.draw(p, target, dirty);
                }
                EXPECT_TRUE(seen == expected) << name << " target " << target.x() << "," << target.y() << " "
                                              << target.width() << "x" << target.height() << " dirty "
                                              << dirty.x() << "," << dirty.y() << " " << dirty.width() << "x"
                                              << dirty.height();
            }
    }
    EXPECT_TRUE(BitmapFile("gone.bmp").isNull());
}

// A file cut short in its pixel rows shows the rows it holds and black where it holds none, never
// the memory the reader left unwritten: rows stored either way, 24-bit and 8-bit, one byte short
// or missing half of its rows.
TEST_F(BitmapFileTest, AShortFileDrawsItsMissingRowsBlack)
{
    const QImage picture = art::Pattern(9, 6);
    ASSERT_TRUE(picture.save("whole24.bmp", "BMP"));
    Write("topdown24.bmp", TopDown(Bytes("whole24.bmp"), 9, 6));
    ASSERT_TRUE(picture.convertToFormat(QImage::Format_Indexed8).save("whole8.bmp", "BMP"));
    const QImage indexed = QImage(QStringLiteral("whole8.bmp")).convertToFormat(QImage::Format_RGB32);
    const int stride24 = (9 * 3 + 3) / 4 * 4, stride8 = (9 + 3) / 4 * 4;

    struct Case {
        const char *name;
        const char *from;
        int chop;         // bytes cut off the end
        bool topDown;
        int lostRows;
        const QImage *look;
    };
    const Case cases[] = {
        {"a.bmp", "whole24.bmp", 1, false, 1, &picture},
        {"b.bmp", "whole24.bmp", 3 * stride24, false, 3, &picture},
        {"c.bmp", "topdown24.bmp", 2 * stride24 + 5, true, 3, &picture},
        {"d.bmp", "whole8.bmp", 4 * stride8, false, 4, &indexed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Write(QString::fromLatin1(c.name), Bytes(QString::fromLatin1(c.from)).chopped(c.chop));
        BitmapFile file{QString::fromLatin1(c.name)};
        ASSERT_EQ(file.size(), QSize(9, 6));
        QImage seen(9, 6, QImage::Format_RGB32);
        seen.fill(0xff405060);
        {
            QPainter p(&seen);
            file.draw(p, seen.rect(), seen.rect());
        }
        for (int y = 0; y < 6; ++y) {
            const bool lost = c.topDown ? y >= 6 - c.lostRows : y < c.lostRows;
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(seen.pixel(x, y), lost ? qRgb(0, 0, 0) : c.look->pixel(x, y)) << x << "," << y;
        }
    }
}

// An 8-bit file whose pixels use indexes its four-colour table does not have: those pixels are
// drawn black, without reading past the table.
TEST_F(BitmapFileTest, IndexesBeyondTheColourTableDrawBlack)
{
    const QByteArray palette = QByteArray::fromHex("0000ff00" "00ff0000" "ff000000" "ffffff00");
    const QByteArray pixels = QByteArray::fromHex("0001c8ff" "03fe0280"); // two rows of 4, bottom row first
    QByteArray file = QByteArray::fromHex("424d") + QByteArray(12, '\0');
    qToLittleEndian<quint32>(14 + 40 + palette.size(), file.data() + 10);
    QByteArray info(40, '\0');
    qToLittleEndian<quint32>(40, info.data());
    qToLittleEndian<qint32>(4, info.data() + 4);
    qToLittleEndian<qint32>(2, info.data() + 8);
    qToLittleEndian<quint16>(1, info.data() + 12);
    qToLittleEndian<quint16>(8, info.data() + 14);
    qToLittleEndian<quint32>(4, info.data() + 32); // colours used
    Write("short_table.bmp", file + info + palette + pixels);

    BitmapFile bitmap(QStringLiteral("short_table.bmp"));
    ASSERT_EQ(bitmap.size(), QSize(4, 2));
    QImage seen(4, 2, QImage::Format_RGB32);
    seen.fill(0xff405060);
    {
        QPainter p(&seen);
        bitmap.draw(p, QRect(0, 0, 4, 2), seen.rect());
    }
    // Bottom row first in the file: the top row is 03 fe 02 80, the bottom 00 01 c8 ff.
    const QRgb expected[2][4] = {{0xffffffff, 0xff000000, 0xff0000ff, 0xff000000},
                                 {0xffff0000, 0xff00ff00, 0xff000000, 0xff000000}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(seen.pixel(x, y), expected[y][x]) << x << "," << y;
}

} // namespace
