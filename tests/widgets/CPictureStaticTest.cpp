#include "CPictureStatic.h"

#include "TestArt.h"
#include "WidgetTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <utility>

#include <gtest/gtest.h>

using tanvel::CPictureStatic;
using namespace widgettest;

namespace {

const QRect kControlRect(30, 20, 74, 53); // the trigram picture's size
const std::string kFrame = Rgb(CPictureStatic::FrameColor().rgb());

class PictureStatic : public testing::Test {
protected:
    void SetUp() override
    {
        m_control = new CPictureStatic(&m_window);
        m_control->setObjectName(QStringLiteral("1030"));
        m_control->setGeometry(kControlRect);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // The control as it appears over its window.
    QImage Seen() { return Shot(&m_window).copy(kControlRect); }
    // As the screen shows it once the event loop has run: stale pixels left by a paint stay here.
    // The paint comes a few turns of the loop after the change, later on a busy machine: the screen
    // is read until two looks a while apart agree.
    QImage Settled()
    {
        QImage seen;
        for (int look = 0; look < 50; ++look) {
            QTest::qWait(20);
            QImage now = OnScreen(&m_window, kControlRect);
            if (now == seen)
                break;
            seen = std::move(now);
        }
        return seen;
    }

    Backdrop m_window;
    CPictureStatic *m_control = nullptr;
};

// Bitmap files are read by relative name, so each test runs in a folder of its own.
class PictureStaticFile : public PictureStatic {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        PictureStatic::SetUp();
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_F(PictureStatic, LargerAreaIsCutOffNotScaled)
{
    m_control->SetBitmapResource(art::kPattern, 130, 70, false);
    const QImage seen = Seen();
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x)
            ASSERT_EQ(At(seen, x, y), Rgb(art::PatternPixel(x, y))) << x << "," << y;
}

TEST_F(PictureStatic, SmallerAreaLeavesTheRestUnpainted)
{
    m_control->SetBitmapResource(art::kPattern, 40, 30, false);
    const QImage seen = Seen();
    EXPECT_EQ(At(seen, 39, 29), Rgb(art::PatternPixel(39, 29)));
    EXPECT_EQ(At(seen, 40, 10), Rgb(kBackdropColor));
    EXPECT_EQ(At(seen, 10, 30), Rgb(kBackdropColor));
    EXPECT_EQ(At(seen, 73, 52), Rgb(kBackdropColor));
}

TEST_F(PictureStatic, FrameIsTwoPixelsOnePixelInsideTheArea)
{
    struct Case {
        int width;
        int height;
        QPoint spot;
        bool frame; // else the picture's own pixel
    };
    const Case cases[] = {
        // 40 x 30 area: the frame covers columns 1-2 and 37-38, rows 1-2 and 27-28.
        {40, 30, {0, 15}, false},
        {40, 30, {1, 15}, true},
        {40, 30, {2, 15}, true},
        {40, 30, {3, 15}, false},
        {40, 30, {20, 0}, false},
        {40, 30, {20, 1}, true},
        {40, 30, {20, 2}, true},
        {40, 30, {20, 3}, false},
        {40, 30, {36, 15}, false},
        {40, 30, {37, 15}, true},
        {40, 30, {38, 15}, true},
        {40, 30, {39, 15}, false},
        {40, 30, {20, 28}, true},
        {40, 30, {20, 29}, false},
        // 130 x 70 area in the 74 x 53 control: the right and bottom sides lie outside it.
        {130, 70, {1, 30}, true},
        {130, 70, {73, 30}, false},
        {130, 70, {30, 52}, false},
    };
    for (const Case &c : cases) {
        m_control->SetBitmapResource(art::kPattern, c.width, c.height, true);
        const std::string expected = c.frame ? kFrame : Rgb(art::PatternPixel(c.spot.x(), c.spot.y()));
        EXPECT_EQ(At(Seen(), c.spot), expected) << c.width << "x" << c.height << " at " << c.spot.x() << ","
                                                << c.spot.y();
    }
}

TEST_F(PictureStatic, NothingToPaint)
{
    struct Case {
        const char *name;
        void (*set)(CPictureStatic *);
    };
    const Case cases[] = {
        {"new control", [](CPictureStatic *) {}},
        {"missing resource", [](CPictureStatic *c) { c->SetBitmapResource(art::kMissing, 74, 53, true); }},
        {"empty area", [](CPictureStatic *c) { c->SetBitmapResource(art::kPattern, 0, 0, true); }},
    };
    for (const Case &c : cases) {
        c.set(m_control);
        const QImage seen = Seen();
        EXPECT_EQ(At(seen, 1, 1), Rgb(kBackdropColor)) << c.name;
        EXPECT_EQ(At(seen, 30, 30), Rgb(kBackdropColor)) << c.name;
    }
}

TEST_F(PictureStaticFile, FileIsReadAgainAtEveryPaint)
{
    ASSERT_TRUE(art::Pattern().save(QStringLiteral("乾.bmp"), "BMP"));
    m_control->SetBitmapFile(QStringLiteral("乾.bmp"), 74, 53, false);
    EXPECT_EQ(At(Seen(), 50, 40), Rgb(art::PatternPixel(50, 40)));

    // Replaced beside the program: the next paint shows the new picture.
    ASSERT_TRUE(art::Solid(art::kBlueColor, 74, 53).save(QStringLiteral("乾.bmp"), "BMP"));
    EXPECT_EQ(At(Seen(), 50, 40), Rgb(art::kBlueColor));

    // Gone: nothing is painted and nothing is reported.
    ASSERT_TRUE(QFile::remove(QStringLiteral("乾.bmp")));
    m_control->update();
    EXPECT_EQ(At(Settled(), 50, 40), Rgb(kBackdropColor));
}

// A picture that covers the control is painted without the window under it, so what a smaller or
// vanished picture leaves uncovered must bring the window back, not keep the old picture.
TEST_F(PictureStaticFile, UncoveredPartShowsTheWindowAgain)
{
    int backdropPaints = 0;
    m_window.SetPainted([&] { ++backdropPaints; });
    ASSERT_TRUE(art::Pattern(74, 53).save(QStringLiteral("1.bmp"), "BMP"));
    ASSERT_TRUE(art::Solid(art::kBlueColor, 30, 20).save(QStringLiteral("2.bmp"), "BMP"));
    m_control->SetBitmapFile(QStringLiteral("1.bmp"), 74, 53, false);
    EXPECT_EQ(At(Settled(), 60, 45), Rgb(art::PatternPixel(60, 45)));

    backdropPaints = 0;
    m_control->update();
    EXPECT_EQ(At(Settled(), 60, 45), Rgb(art::PatternPixel(60, 45)));
    EXPECT_EQ(backdropPaints, 0) << "a covering picture repaints the window under it";

    const struct {
        const char *file;
        int width;
        int height;
    } uncovering[] = {{"2.bmp", 74, 53}, {"1.bmp", 40, 53}, {"none.bmp", 74, 53}};
    for (const auto &c : uncovering) {
        m_control->SetBitmapFile(QStringLiteral("1.bmp"), 74, 53, false);
        ASSERT_EQ(At(Settled(), 60, 45), Rgb(art::PatternPixel(60, 45)));
        m_control->SetBitmapFile(QString::fromLatin1(c.file), c.width, c.height, false);
        const QImage seen = Settled();
        EXPECT_EQ(At(seen, 60, 45), Rgb(kBackdropColor)) << c.file << " " << c.width;
        if (std::string(c.file) == "2.bmp") {
            EXPECT_EQ(At(seen, 10, 10), Rgb(art::kBlueColor));
        }
    }
}

TEST_F(PictureStaticFile, MissingFilePaintsNothingNotEvenTheFrame)
{
    m_control->SetBitmapFile(QStringLiteral("八卦空白.bmp"), 74, 53, true);
    const QImage seen = Seen();
    for (const QPoint p : {QPoint(1, 1), QPoint(2, 30), QPoint(37, 26)})
        EXPECT_EQ(At(seen, p), Rgb(kBackdropColor)) << p.x() << "," << p.y();
}

TEST_F(PictureStaticFile, FileAndResourceReplaceEachOther)
{
    ASSERT_TRUE(art::Solid(art::kBlueColor, 74, 53).save(QStringLiteral("taiji_bagua0.bmp"), "BMP"));
    m_control->SetBitmapFile(QStringLiteral("taiji_bagua0.bmp"), 74, 53, false);
    m_control->SetBitmapResource(art::kPattern, 74, 53, false);
    EXPECT_EQ(At(Seen(), 10, 10), Rgb(art::PatternPixel(10, 10)));
    m_control->SetBitmapFile(QStringLiteral("taiji_bagua0.bmp"), 74, 53, false);
    EXPECT_EQ(At(Seen(), 10, 10), Rgb(art::kBlueColor));
}

} // namespace
