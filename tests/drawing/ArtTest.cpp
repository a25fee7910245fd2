// The pictures drawn at build time: every picture the program names is there at its size and
// 24-bit, button faces are keyed on their transparent colour, trigrams show their lines, and
// pictures that sit on a page share its ground so no seam shows.

#include "drawing/Symbols.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

// Joins a bare file name onto the build's output directory, so every file test here reads what the
// build has just written rather than anything in the source tree.
QString filePath(const QString &name)
{
    return QDir(QStringLiteral(TANVEL_OUTPUT_DIR)).filePath(name);
}

// Builds the resource path of an embedded bitmap from its number; QImage and QFile both open such
// ":/" paths, so the same helpers serve files and resources.
QString resourcePath(int number)
{
    return QStringLiteral(":/bmp/%1.bmp").arg(number);
}

// Bits per pixel from the BMP header, 0 if the file is not a BMP.
int bmpBitCount(const QString &path)
{
    // Any file that cannot be opened, or is too short, or lacks the "BM" signature counts as 0,
    // which then fails the test's check for 24.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = f.read(30);
    if (head.size() < 30 || !head.startsWith("BM"))
        return 0;
    // Bytes 28 and 29 hold the header's bit count, little-endian: for example 0x18 then 0x00 gives
    // 24. The shift binds tighter than the OR, so the high byte is shifted before it is combined.
    return quint8(head[28]) | quint8(head[29]) << 8;
}

QRgb rgb(const QImage &img, int x, int y)
{
    // Drops the alpha byte so that pixels read from images of any format compare equal to the
    // plain 0xRRGGBB key constants below.
    return img.pixel(x, y) & 0xffffff;
}

struct Sized {
    QString path;
    int width;
    int height;
};

void PrintTo(const Sized &s, std::ostream *os)
{
    *os << s.path.toStdString();
}

// Every file the program loads by name: seventeen fixed rows, then a large and a small picture for
// each of the eight trigrams, then the 24 animation frames and the six frames of the other loop.
std::vector<Sized> namedFiles()
{
    std::vector<Sized> rows = {
        {"gr.bmp", 1000, 700},         {"start.bmp", 810, 590},       {"use_time.bmp", 810, 590},
        {"use_num.bmp", 810, 590},     {"use_word.bmp", 810, 590},    {"use_finish.bmp", 810, 590},
        {"use_result.bmp", 810, 590},  {"use_history.bmp", 810, 590}, {"use_player.bmp", 810, 590},
        {"select_date.bmp", 456, 316}, {"use_ask.bmp", 408, 270},     {"use_advice.bmp", 502, 302},
        {"use_score.bmp", 502, 302},   {"about.bmp", 350, 230},       {"is_sel_daima.bmp", 133, 35},
        {"not_sel_daima.bmp", 133, 35}, {"八卦空白.bmp", 74, 53},
    };
    for (const char *t : {"乾", "兑", "离", "震", "巽", "坎", "艮", "坤"}) {
        rows.push_back({QString::fromUtf8(t) + ".bmp", 74, 53});
        rows.push_back({"L" + QString::fromUtf8(t) + ".bmp", 56, 40});
    }
    for (int k = 1; k <= 24; ++k)
        rows.push_back({QStringLiteral("%1.bmp").arg(k), 204, 204});
    for (int k = 0; k <= 5; ++k)
        rows.push_back({QStringLiteral("taiji_bagua%1.bmp").arg(k), 204, 204});
    // Names become full paths only at the end, so the table can list bare names and PrintTo shows
    // the full path.
    for (Sized &r : rows)
        r.path = filePath(r.path);
    return rows;
}

std::vector<Sized> embeddedBitmaps()
{
    struct Row {
        int number, width, height;
    };
    // Each row is a resource number with the width and height its bitmap must have.
    static constexpr Row kRows[] = {
        {128, 64, 64},  {178, 660, 48}, {179, 660, 90}, {210, 10, 10},  {211, 83, 22},  {212, 212, 20},
        {144, 158, 51}, {143, 158, 51}, {148, 158, 51}, {147, 158, 51}, {207, 158, 51}, {206, 158, 51},
        {138, 158, 51}, {137, 158, 51}, {142, 158, 51}, {141, 158, 51}, {146, 158, 51}, {145, 158, 51},
        {170, 85, 31},  {162, 85, 31},  {164, 85, 31},  {156, 85, 31},  {181, 85, 31},  {180, 85, 31},
        {169, 85, 31},  {161, 85, 31},  {171, 85, 31},  {163, 85, 31},  {168, 85, 31},  {160, 85, 31},
        {167, 85, 31},  {159, 85, 31},  {166, 85, 31},  {158, 85, 31},  {140, 85, 31},  {205, 85, 31},
        {165, 85, 31},  {157, 85, 31},  {185, 85, 31},  {184, 85, 31},  {187, 85, 31},  {186, 85, 31},
        {189, 85, 31},  {188, 85, 31},  {191, 85, 31},  {190, 85, 31},  {208, 85, 31},  {209, 85, 31},
        {201, 60, 60},  {203, 60, 60},  {200, 60, 60},  {202, 60, 60},  {195, 26, 25},  {194, 26, 25},
        {155, 18, 18},  {172, 18, 18},
    };
    std::vector<Sized> rows;
    for (const Row &r : kRows)
        rows.push_back({resourcePath(r.number), r.width, r.height});
    return rows;
}

class NamedPicture : public testing::TestWithParam<Sized> {};

TEST_P(NamedPicture, ExistsAtItsSizeAs24BitBmp)
{
    const Sized &s = GetParam();
    // A QImage that fails to load is null, so a missing file and an undecodable one both stop here
    // before the size checks.
    const QImage img(s.path);
    ASSERT_FALSE(img.isNull()) << "missing or unreadable";
    EXPECT_EQ(img.width(), s.width);
    EXPECT_EQ(img.height(), s.height);
    // The header is checked separately because QImage converts on load and would not show a
    // palette or 32-bit file.
    EXPECT_EQ(bmpBitCount(s.path), 24);
}

INSTANTIATE_TEST_SUITE_P(Files, NamedPicture, testing::ValuesIn(namedFiles()));
INSTANTIATE_TEST_SUITE_P(Embedded, NamedPicture, testing::ValuesIn(embeddedBitmaps()));

// Button faces come in pairs; both are keyed on one transparent colour.
enum class Shape { Box, Round };

struct FacePair {
    int first;
    int second;
    QRgb key;
    Shape shape;
};

void PrintTo(const FacePair &f, std::ostream *os)
{
    *os << f.first << "/" << f.second;
}

constexpr QRgb kWhite = 0xffffff;
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kRed = 0xff0000;

// Each row pairs two faces of one button, the key colour their corners are filled with, and
// whether the outline is a rounded box or a circle; ButtonFace expects the first face of each pair
// to be the brighter one.
const FacePair kFacePairs[] = {
    {144, 143, kBlack, Shape::Box}, {148, 147, kBlack, Shape::Box}, {207, 206, kRed, Shape::Box},
    {138, 137, kBlack, Shape::Box}, {142, 141, kBlack, Shape::Box}, {146, 145, kBlack, Shape::Box},
    {170, 162, kWhite, Shape::Box}, {164, 156, kWhite, Shape::Box}, {181, 180, kWhite, Shape::Box},
    {169, 161, kWhite, Shape::Box}, {171, 163, kWhite, Shape::Box}, {168, 160, kWhite, Shape::Box},
    {167, 159, kWhite, Shape::Box}, {166, 158, kWhite, Shape::Box}, {140, 205, kWhite, Shape::Box},
    {165, 157, kWhite, Shape::Box}, {185, 184, kWhite, Shape::Box}, {187, 186, kWhite, Shape::Box},
    {189, 188, kWhite, Shape::Box}, {191, 190, kWhite, Shape::Box}, {208, 209, kWhite, Shape::Box},
    {201, 203, kWhite, Shape::Round}, {200, 202, kWhite, Shape::Round}, {195, 194, kWhite, Shape::Round},
    {155, 172, kWhite, Shape::Round}, // option chosen / not chosen
};

// Well inside the button's outline, where a transparent pixel would be a hole in the face.
bool deepInside(const QImage &img, int x, int y, Shape shape)
{
    const int w = img.width();
    const int h = img.height();
    if (shape == Shape::Round) {
        // Measures from the pixel's centre, hence the 0.5.
        const double dx = x + 0.5 - w / 2.0;
        const double dy = y + 0.5 - h / 2.0;
        // Three pixels inside the smaller half-side: a 60x60 face gives r = 27, so pixel (30, 30)
        // lies 0.5 from the centre and counts, while the edge ring and the keyed outside do not.
        const double r = std::min(w, h) / 2.0 - 3;
        return dx * dx + dy * dy < r * r;
    }
    const int corner = 10; // beyond the rounded corners
    // A three-pixel border is left out on every side, so an 85x31 face is tested only for x in
    // 3..81 and y in 3..27.
    if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3)
        return false;
    const bool nearX = x < corner || x >= w - corner;
    const bool nearY = y < corner || y >= h - corner;
    // Only the four 10x10 corner squares are skipped: in that 85x31 face, (5, 5) is skipped while
    // (5, 15) is tested, because 15 is at least 10 and below 21.
    return !(nearX && nearY);
}

// Average grey of the face itself, the transparent pixels left out.
double faceBrightness(const QImage &img, QRgb key)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = rgb(img, x, y);
            if (c != key) {
                sum += qGray(c);
                ++n;
            }
        }
    }
    // An image made wholly of the key colour has no face pixels and reads as 0 rather than
    // dividing by zero.
    return n ? sum / n : 0;
}

class ButtonFace : public testing::TestWithParam<FacePair> {};

TEST_P(ButtonFace, KeyedOnItsTransparentColourOutsideOnly)
{
    const FacePair &f = GetParam();
    for (int number : {f.first, f.second}) {
        SCOPED_TRACE(number);
        const QImage img(resourcePath(number));
        ASSERT_FALSE(img.isNull());
        const int r = img.width() - 1;
        const int b = img.height() - 1;
        EXPECT_EQ(rgb(img, 0, 0), f.key);
        EXPECT_EQ(rgb(img, r, 0), f.key);
        EXPECT_EQ(rgb(img, 0, b), f.key);
        EXPECT_EQ(rgb(img, r, b), f.key);
        // Counts key-coloured pixels where the face must be solid; one such pixel would show
        // through as a hole when the face is drawn keyed.
        int holes = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                holes += deepInside(img, x, y, f.shape) && rgb(img, x, y) == f.key;
        EXPECT_EQ(holes, 0) << "transparent pixels inside the face";
    }
}

TEST_P(ButtonFace, FirstFaceIsBrighter)
{
    const FacePair &f = GetParam();
    const QImage first(resourcePath(f.first));
    const QImage second(resourcePath(f.second));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // The margin of 5 grey levels keeps two almost identical faces from passing as first and
    // second.
    EXPECT_GT(faceBrightness(first, f.key), faceBrightness(second, f.key) + 5);
}

INSTANTIATE_TEST_SUITE_P(Faces, ButtonFace, testing::ValuesIn(kFacePairs));

// Lines found down the column at a quarter of the width, which every line crosses:
// the middle row of each band at least three pixels high, top to bottom.
bool bright(const QImage &img, int x, int y)
{
    return qGray(img.pixel(x, y)) > 110;
}

std::vector<int> lineRows(const QImage &img)
{
    std::vector<int> rows;
    // A quarter of the way across, left of the middle, where a broken line's gap should lie, so
    // both solid and broken lines are crossed.
    const int x = img.width() / 4;
    int start = -1;
    // Running one step past the last row makes on false there, which closes a band that reaches
    // the bottom edge.
    for (int y = 0; y <= img.height(); ++y) {
        const bool on = y < img.height() && bright(img, x, y);
        if (on && start < 0)
            start = y;
        if (!on && start >= 0) {
            // Bands under three rows are dropped as noise; a band starting at row 10 and ending
            // before row 14 is kept and yields its middle row (10 + 13) / 2 = 11.
            if (y - start >= 3)
                rows.push_back((start + y - 1) / 2);
            start = -1;
        }
    }
    return rows;
}

struct TrigramCase {
    const char *name;
    // The fields are given bottom first; the test reorders them top first to match lineRows, which
    // scans downwards.
    int bottom, middle, top; // 1 = yang (solid), 0 = yin (broken)
};

void PrintTo(const TrigramCase &t, std::ostream *os)
{
    *os << t.name;
}

const TrigramCase kTrigramCases[] = {
    {"乾", 1, 1, 1}, {"兑", 1, 1, 0}, {"离", 1, 0, 1}, {"震", 1, 0, 0},
    {"巽", 0, 1, 1}, {"坎", 0, 1, 0}, {"艮", 0, 0, 1}, {"坤", 0, 0, 0},
};

class TrigramPicture : public testing::TestWithParam<TrigramCase> {};

TEST_P(TrigramPicture, ShowsItsLinesInBothSizes)
{
    const TrigramCase &t = GetParam();
    const int expected[] = {t.top, t.middle, t.bottom};
    const QString name = QString::fromUtf8(t.name) + ".bmp";
    for (const QString &file : {name, "L" + name}) {
        SCOPED_TRACE(file.toStdString());
        const QImage img(filePath(file));
        ASSERT_FALSE(img.isNull());
        const std::vector<int> rows = lineRows(img);
        ASSERT_EQ(rows.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const int y = rows[i];
            // The centre lies in the gap of a broken line, so it must be bright exactly when the
            // line is solid.
            EXPECT_EQ(bright(img, img.width() / 2, y), expected[i] == 1) << "line " << i << " from the top";
            // Three quarters across lies on every line, solid or broken, so a missing right half
            // fails even when the centre check passes.
            EXPECT_TRUE(bright(img, img.width() * 3 / 4, y)) << "line " << i << " from the top";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, TrigramPicture, testing::ValuesIn(kTrigramCases));

TEST(TrigramPicture, EmptyFrameHasNoLines)
{
    const QImage img(filePath("八卦空白.bmp"));
    ASSERT_FALSE(img.isNull());
    // The blank frame must give no band at all, so it cannot show a stray line.
    EXPECT_TRUE(lineRows(img).empty());
}

// The stock-code option draws "not_sel_daima.bmp" over its label to take it away again, so that
// picture must be exactly the page underneath on all three casting pages.
TEST(StockCodeLabel, OffPictureIsThePageBeneath)
{
    const QImage off(filePath("not_sel_daima.bmp"));
    const QImage on(filePath("is_sel_daima.bmp"));
    ASSERT_FALSE(off.isNull());
    ASSERT_FALSE(on.isNull());
    for (const char *page : {"use_time.bmp", "use_num.bmp", "use_word.bmp"}) {
        SCOPED_TRACE(page);
        const QImage img(filePath(page));
        ASSERT_FALSE(img.isNull());
        // Both sides are converted to RGB32 because QImage equality also compares format; the
        // rectangle at (474, 34) is 133x35, the label picture's own size.
        EXPECT_EQ(img.copy(474, 34, 133, 35).convertToFormat(QImage::Format_RGB32),
                  off.convertToFormat(QImage::Format_RGB32));
    }
    // Guards against the two label pictures being identical, which would make the check above pass
    // without showing a difference.
    EXPECT_NE(on.convertToFormat(QImage::Format_RGB32), off.convertToFormat(QImage::Format_RGB32));
}

// Each animation frame moves on from the one before, round the loop.
TEST(Animation, EveryFrameDiffersFromTheOneBefore)
{
    struct Loop {
        const char *pattern;
        int first;
        int count;
    };
    static constexpr Loop kLoops[] = {{"%1.bmp", 1, 24}, {"taiji_bagua%1.bmp", 0, 6}};
    for (const Loop &loop : kLoops) {
        const QString pattern = QString::fromLatin1(loop.pattern);
        for (int i = 0; i < loop.count; ++i) {
            // Indices wrap round the loop: for the 24-frame loop, i = 0 compares 24.bmp with
            // 1.bmp, and for the six-frame loop, frame 5 with frame 0.
            const QString before = pattern.arg(loop.first + (i + loop.count - 1) % loop.count);
            const QString now = pattern.arg(loop.first + i);
            SCOPED_TRACE((before + " -> " + now).toStdString());
            const QImage a(filePath(before));
            const QImage b(filePath(now));
            ASSERT_FALSE(a.isNull());
            ASSERT_FALSE(b.isNull());
            EXPECT_NE(a, b);
        }
    }
}

// A picture copied onto a page without a mask: its ground must equal the page's around it.
struct Seam {
    QString picture;
    QString page;
    int x, y; // a point on the page just outside where the picture is placed
};

void PrintTo(const Seam &s, std::ostream *os)
{
    *os << QFileInfo(s.picture).fileName().toStdString() << " on " << QFileInfo(s.page).fileName().toStdString();
}

std::vector<Seam> seams()
{
    return {
        {filePath("乾.bmp"), filePath("use_time.bmp"), 513, 352},
        {filePath("坤.bmp"), filePath("use_num.bmp"), 513, 407},
        {filePath("八卦空白.bmp"), filePath("use_word.bmp"), 513, 352},
        {filePath("离.bmp"), filePath("use_finish.bmp"), 186, 167},
        {filePath("L坎.bmp"), filePath("use_result.bmp"), 201, 61},
        {filePath("1.bmp"), filePath("start.bmp"), 273, 80},
        {filePath("7.bmp"), filePath("use_time.bmp"), 101, 41},
        {filePath("taiji_bagua0.bmp"), filePath("use_word.bmp"), 101, 41},
        {resourcePath(210), filePath("use_player.bmp"), 130, 495}, // chart dot on the chart
        {resourcePath(212), filePath("about.bmp"), 85, 158},       // web address on its band
    };
}

class PictureOnPage : public testing::TestWithParam<Seam> {};

TEST_P(PictureOnPage, SharesTheGroundAroundIt)
{
    const Seam &s = GetParam();
    const QImage picture(s.picture);
    const QImage page(s.page);
    ASSERT_FALSE(picture.isNull());
    ASSERT_FALSE(page.isNull());
    // Only the picture's top-left pixel is taken as its ground and matched with the page point
    // just outside it.
    EXPECT_EQ(rgb(picture, 0, 0), rgb(page, s.x, s.y));
}

INSTANTIATE_TEST_SUITE_P(Grounds, PictureOnPage, testing::ValuesIn(seams()));

// Black text is drawn straight onto these, so they must be light.
TEST(TextBoxBackground, IsLightEnoughForBlackText)
{
    for (int number : {178, 179, 211}) {
        SCOPED_TRACE(number);
        const QImage img(resourcePath(number));
        ASSERT_FALSE(img.isNull());
        // Only the centre pixel is sampled, and it must be above 200 grey.
        EXPECT_GT(qGray(img.pixel(img.width() / 2, img.height() / 2)), 200);
    }
}

// The Windows program's icon file holds every size Windows asks for, each the picture the desktop's
// PNG icons show, so Explorer, the taskbar and the installer never scale one up.
TEST(WindowsIcon, HoldsEverySizeOfTheApplicationIcon)
{
    // The icon is read from the art directory, not the build output, and each frame is checked
    // where it comes from.
    QImageReader reader(QDir(QStringLiteral(TANVEL_ART_DIR)).filePath(QStringLiteral("icons/tanvel.ico")));
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    std::vector<int> sides;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << i;
        // Every frame must be square, since only its width is recorded and appIcon is asked for a
        // picture of that size.
        ASSERT_EQ(image.width(), image.height());
        sides.push_back(image.width());
        const QImage want = appIcon(image.size(), 1).convertToFormat(QImage::Format_ARGB32);
        // Three points are sampled: the centre, the top-left corner, and a point a third of the
        // way across and two rows above the bottom.
        for (const QPoint p : {QPoint(image.width() / 2, image.height() / 2), QPoint(0, 0),
                               QPoint(image.width() / 3, image.height() - 2)})
            EXPECT_EQ(image.pixel(p), want.pixel(p)) << image.width() << " at " << p.x() << "," << p.y();
    }
    // The sorted list must equal the six sides exactly, so a duplicate, a missing or an extra size
    // all fail.
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 64, 256}));
}

} // namespace
