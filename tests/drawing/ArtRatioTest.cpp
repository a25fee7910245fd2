// The pictures drawn at 2x and 3x, as the program draws them on such screens: each at its size
// times the ratio, the same picture as at 1x (shrunk back, it matches the 1x bitmap), yet not the 1x
// pixels enlarged; at 0.75 the whole picture made smaller; button faces keyed as at 1x, trigram lines whole, and the pictures that sit on a
// page sharing its ground there too.

#include "drawing/Catalogue.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

constexpr int kRatios[] = {2, 3};

QString filePath(const QString &name)
{
    return QDir(QStringLiteral(TANVEL_OUTPUT_DIR)).filePath(name);
}

const Picture &find(const QString &name)
{
    static const std::vector<Picture> files = bitmapFiles();
    static const std::vector<Picture> embedded = embeddedBitmaps();
    for (const auto *list : {&files, &embedded})
        for (const Picture &p : *list)
            if (p.name == name)
                return p;
    throw std::runtime_error("no picture " + name.toStdString());
}

QImage drawn(const QString &name, int ratio)
{
    QImage img = find(name).make(find(name).size, ratio).convertToFormat(QImage::Format_RGB32);
    img.setDevicePixelRatio(1);
    return img;
}

// The 1x bitmap as the build wrote it.
QImage written(const Picture &p, bool embedded)
{
    return QImage(embedded ? QStringLiteral(":/bmp/%1.bmp").arg(p.name) : filePath(p.name))
        .convertToFormat(QImage::Format_RGB32);
}

struct Named {
    Picture picture;
    bool embedded;
};

void PrintTo(const Named &n, std::ostream *os)
{
    *os << n.picture.name.toStdString();
}

std::vector<Named> everyPicture()
{
    std::vector<Named> all;
    for (const Picture &p : bitmapFiles())
        all.push_back({p, false});
    for (const Picture &p : embeddedBitmaps())
        all.push_back({p, true});
    return all;
}

// Mean difference per channel between two images of one size.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// Blocks of ratio x ratio device pixels that are not one colour: an enlarged 1x bitmap has none.
int mixedBlocks(const QImage &img, int ratio)
{
    int mixed = 0;
    for (int y = 0; y + ratio <= img.height(); y += ratio) {
        for (int x = 0; x + ratio <= img.width(); x += ratio) {
            const QRgb c = img.pixel(x, y);
            bool same = true;
            for (int dy = 0; dy < ratio && same; ++dy)
                for (int dx = 0; dx < ratio && same; ++dx)
                    same = img.pixel(x + dx, y + dy) == c;
            mixed += !same;
        }
    }
    return mixed;
}

class PictureAtRatio : public testing::TestWithParam<Named> {};

TEST_P(PictureAtRatio, TheSamePictureInFinerPixels)
{
    const Named &n = GetParam();
    const QImage one = written(n.picture, n.embedded);
    ASSERT_FALSE(one.isNull());
    for (int ratio : kRatios) {
        SCOPED_TRACE(ratio);
        const QImage img = n.picture.make(n.picture.size, ratio);
        EXPECT_EQ(img.size(), n.picture.size * ratio);
        EXPECT_DOUBLE_EQ(img.devicePixelRatio(), ratio);
        QImage flat = img.convertToFormat(QImage::Format_RGB32);
        flat.setDevicePixelRatio(1);
        EXPECT_GT(mixedBlocks(flat, ratio), 0) << "the 1x pixels enlarged";
        // Shrunk back to 1x, it is the 1x picture: nothing moved, nothing missing. Both are blurred a
        // little first, so that where glyphs and lines fall on whole pixels differently at each ratio
        // does not count.
        const QSize blurred = (n.picture.size / 3).expandedTo(QSize(4, 4));
        const auto blur = [&blurred](const QImage &i) {
            return i.scaled(blurred, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        };
        // Small pictures differ more: their lines are whole device pixels, thicker or thinner by a
        // fraction of a logical pixel, and their keyed edges meet the transparent colour.
        const bool small = std::min(n.picture.size.width(), n.picture.size.height()) < 60;
        EXPECT_LT(meanDifference(blur(flat), blur(one)), small ? 20.0 : 7.0);
    }
}

// Below 1 (a program made smaller to fit a small screen) the picture is the whole picture made
// smaller, not its top-left part at full size.
TEST_P(PictureAtRatio, TheSamePictureSmaller)
{
    const Named &n = GetParam();
    const QImage one = written(n.picture, n.embedded);
    ASSERT_FALSE(one.isNull());
    const QImage img = n.picture.make(n.picture.size, 0.75);
    EXPECT_EQ(img.size(), (QSizeF(n.picture.size) * 0.75).toSize());
    QImage flat = img.convertToFormat(QImage::Format_RGB32);
    flat.setDevicePixelRatio(1);
    const QSize blurred = (n.picture.size / 3).expandedTo(QSize(4, 4));
    const auto blur = [&blurred](const QImage &i) { return i.scaled(blurred, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); };
    const bool small = std::min(n.picture.size.width(), n.picture.size.height()) < 60;
    EXPECT_LT(meanDifference(blur(flat), blur(one)), small ? 24.0 : 8.0);
}

INSTANTIATE_TEST_SUITE_P(All, PictureAtRatio, testing::ValuesIn(everyPicture()));

// Average grey of a face, its transparent colour left out.
double brightness(const QImage &img, QRgb key)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y) & 0xffffff;
            if (c != key) {
                sum += qGray(c);
                ++n;
            }
        }
    }
    return n ? sum / n : 0;
}

// Faces keyed on their colour outside the shape at every ratio (the corners are outside, the middle
// inside), and the first face brighter than the second.
TEST(FaceAtRatio, KeyedOutsideAndBrighterWhenFirst)
{
    const struct {
        int first, second;
        QRgb key;
    } faces[] = {{144, 143, 0x000000}, {207, 206, 0xff0000}, {170, 162, 0xffffff}, {168, 160, 0xffffff},
                 {201, 203, 0xffffff}, {195, 194, 0xffffff}, {155, 172, 0xffffff}};
    for (const auto &f : faces) {
        for (int ratio : kRatios) {
            SCOPED_TRACE(testing::Message() << f.first << "/" << f.second << " at " << ratio);
            const QImage first = drawn(QString::number(f.first), ratio);
            const QImage second = drawn(QString::number(f.second), ratio);
            for (const QImage &img : {first, second}) {
                const int r = img.width() - 1;
                const int b = img.height() - 1;
                for (QPoint corner : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)})
                    EXPECT_EQ(img.pixel(corner) & 0xffffff, f.key);
                EXPECT_NE(img.pixel(img.width() / 2, img.height() / 2 + ratio) & 0xffffff, f.key);
            }
            EXPECT_GT(brightness(first, f.key), brightness(second, f.key) + 5);
        }
    }
}

// The three lines of each trigram, whole and broken as they should be, at every ratio.
TEST(TrigramAtRatio, ShowsItsLines)
{
    const struct {
        const char *name;
        int top, middle, bottom; // 1 = yang (solid)
    } trigrams[] = {{"乾", 1, 1, 1}, {"兑", 0, 1, 1}, {"离", 1, 0, 1}, {"震", 0, 0, 1},
                    {"巽", 1, 1, 0}, {"坎", 0, 1, 0}, {"艮", 1, 0, 0}, {"坤", 0, 0, 0}};
    for (const auto &t : trigrams) {
        for (const QString &file : {QString::fromUtf8(t.name) + ".bmp", "L" + QString::fromUtf8(t.name) + ".bmp"}) {
            for (int ratio : kRatios) {
                SCOPED_TRACE(testing::Message() << file.toStdString() << " at " << ratio);
                const QImage img = drawn(file, ratio);
                const auto bright = [&img](int x, int y) { return qGray(img.pixel(x, y)) > 110; };
                // Bands of bright rows down a quarter of the width, which every line crosses.
                std::vector<int> rows;
                int start = -1;
                for (int y = 0; y <= img.height(); ++y) {
                    const bool on = y < img.height() && bright(img.width() / 4, y);
                    if (on && start < 0)
                        start = y;
                    if (!on && start >= 0) {
                        if (y - start >= 3 * ratio)
                            rows.push_back((start + y - 1) / 2);
                        start = -1;
                    }
                }
                ASSERT_EQ(rows.size(), 3u);
                const int expected[] = {t.top, t.middle, t.bottom};
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(bright(img.width() / 2, rows[i]), expected[i] == 1) << "line " << i << " from the top";
            }
        }
    }
}

// The stock-code option takes its label away with "not_sel_daima.bmp", so at every ratio that
// picture is the page underneath, on all three casting pages.
TEST(StockCodeLabelAtRatio, OffPictureIsThePageBeneath)
{
    for (int ratio : kRatios) {
        SCOPED_TRACE(ratio);
        const QImage off = drawn("not_sel_daima.bmp", ratio);
        for (const char *page : {"use_time.bmp", "use_num.bmp", "use_word.bmp"})
            EXPECT_EQ(drawn(page, ratio).copy(474 * ratio, 34 * ratio, 133 * ratio, 35 * ratio), off) << page;
        EXPECT_NE(drawn("is_sel_daima.bmp", ratio), off);
    }
}

// A picture placed on a page without a mask shares the page's ground around it at every ratio.
TEST(PictureOnPageAtRatio, SharesTheGroundAroundIt)
{
    const struct {
        const char *picture;
        const char *page;
        int x, y; // a logical point on the page just outside the picture's top-left corner
    } seams[] = {
        {"乾.bmp", "use_time.bmp", 513, 352},          {"八卦空白.bmp", "use_word.bmp", 513, 352},
        {"离.bmp", "use_finish.bmp", 186, 167},         {"L坎.bmp", "use_result.bmp", 201, 61},
        {"1.bmp", "start.bmp", 273, 80},                {"taiji_bagua0.bmp", "use_word.bmp", 101, 41},
        {"210", "use_player.bmp", 130, 495},            {"212", "about.bmp", 85, 158},
    };
    for (const auto &s : seams) {
        for (int ratio : kRatios) {
            SCOPED_TRACE(testing::Message() << s.picture << " on " << s.page << " at " << ratio);
            // The device pixel of that logical point nearest the picture.
            const QPoint at(s.x * ratio + ratio - 1, s.y * ratio + ratio - 1);
            EXPECT_EQ(drawn(s.picture, ratio).pixel(0, 0), drawn(s.page, ratio).pixel(at));
        }
    }
}

} // namespace
