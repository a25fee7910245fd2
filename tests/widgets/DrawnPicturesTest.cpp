// Pictures at the screen's pixel ratio: at any ratio but 1 the widgets paint the picture the drawer
// draws at that ratio (here a checkerboard of single device pixels, which no enlarged 1x bitmap can
// show), keep it for the next paint, key button faces as at 1x, and fall back to the 1x bitmap for
// a picture the drawer does not know. At 1x they paint the bitmaps themselves.

#include "BitmapFile.h"
#include "CBitmapEdit.h"
#include "CPictureButton.h"
#include "CPictureStatic.h"
#include "DrawnPictures.h"

#include "TestArt.h"
#include "WidgetTestSupport.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace tanvel;
using namespace widgettest;

namespace {

constexpr QRgb kCheckA = 0xff10e0a0;
constexpr QRgb kCheckB = 0xffe01060;
const QString kRingName = QStringLiteral(":/bmp/%1.bmp").arg(art::kRing);
const QString kPatternName = QStringLiteral(":/bmp/%1.bmp").arg(art::kPattern);

bool IsCheck(QRgb c)
{
    return (c | 0xff000000) == kCheckA || (c | 0xff000000) == kCheckB;
}

// Draws every picture it is told of as a checkerboard of device pixels at the asked ratio; the ring
// face keeps its two-pixel (logical) border in the ring's transparent colour.
class CheckerDrawer {
public:
    std::map<QString, QSize> known;
    mutable int calls = 0;

    QImage operator()(const QString &name, qreal ratio) const
    {
        ++calls;
        const auto found = known.find(name);
        if (found == known.end())
            return {};
        QImage image((QSizeF(found->second) * ratio).toSize(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, (x + y) % 2 ? kCheckA : kCheckB);
        image.setDevicePixelRatio(ratio);
        if (name == kRingName) {
            QPainter p(&image);
            const QColor key = QColor::fromRgb(art::kRingKey);
            p.fillRect(QRectF(0, 0, art::kFaceWidth, 2), key);
            p.fillRect(QRectF(0, art::kFaceHeight - 2, art::kFaceWidth, 2), key);
            p.fillRect(QRectF(0, 0, 2, art::kFaceHeight), key);
            p.fillRect(QRectF(art::kFaceWidth - 2, 0, 2, art::kFaceHeight), key);
        }
        return image;
    }
};

// The window as a screen of this ratio shows it, in device pixels. Below 1, where Qt paints no finer
// than 1, the window is shown zoomed out, as the program's zoomed view does: through a scaled painter.
QImage RenderAt(QWidget *window, qreal ratio)
{
    QImage image((QSizeF(window->size()) * ratio).toSize(), QImage::Format_RGB32);
    image.fill(Qt::black);
    if (ratio < 1) {
        QPainter painter(&image);
        painter.scale(ratio, ratio);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        return image;
    }
    image.setDevicePixelRatio(ratio);
    window->render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

QPoint Device(QPoint logical, qreal ratio)
{
    return QPoint(static_cast<int>(std::lround(logical.x() * ratio)), static_cast<int>(std::lround(logical.y() * ratio)));
}

// Two neighbouring device pixels at a logical point are both of the checkerboard, and differ.
::testing::AssertionResult ShowsCheckerAt(const QImage &image, QPoint device)
{
    const QRgb a = image.pixel(device);
    const QRgb b = image.pixel(device + QPoint(1, 0));
    if (IsCheck(a) && IsCheck(b) && a != b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << device.x() << "," << device.y() << ": " << Rgb(a) << " "
                                         << Rgb(b);
}

class DrawnPictures : public testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        m_drawer->known = {{kPatternName, {art::kPatternWidth, art::kPatternHeight}},
                           {kRingName, {art::kFaceWidth, art::kFaceHeight}},
                           {QStringLiteral("乾.bmp"), {74, 53}},
                           {QStringLiteral("gone.bmp"), {74, 53}}};
        SetPictureDrawer([drawer = m_drawer](const QString &name, qreal ratio, QSize) { return (*drawer)(name, ratio); });
        m_window.resize(240, 160);
    }
    void TearDown() override
    {
        SetPictureDrawer({});
        QDir::setCurrent(m_previous);
    }

    QTemporaryDir m_dir;
    QString m_previous;
    std::shared_ptr<CheckerDrawer> m_drawer = std::make_shared<CheckerDrawer>();
    Backdrop m_window;
};

TEST_P(DrawnPictures, EmbeddedPictureIsDrawnAtTheRatioAndKept)
{
    const qreal ratio = GetParam();
    auto *picture = new CPictureStatic(&m_window);
    picture->setGeometry(20, 20, 100, 60);
    picture->SetBitmapResource(art::kPattern, 80, 50, false);
    const QImage first = RenderAt(&m_window, ratio);
    EXPECT_TRUE(ShowsCheckerAt(first, Device({60, 40}, ratio)));
    // The area still cuts the picture off: beyond 80 x 50 the window shows.
    EXPECT_EQ(At(first, Device({20 + 90, 20 + 30}, ratio)), Rgb(kBackdropColor));
    const int calls = m_drawer->calls;
    const QImage again = RenderAt(&m_window, ratio);
    EXPECT_EQ(m_drawer->calls, calls) << "drawn again for the second paint";
    EXPECT_EQ(again, first);
}

TEST_P(DrawnPictures, FilesBesideTheProgram)
{
    const qreal ratio = GetParam();
    ASSERT_TRUE(art::Solid(art::kRedColor, 74, 53).save(QStringLiteral("乾.bmp"), "BMP"));
    ASSERT_TRUE(art::Solid(art::kBlueColor, 74, 53).save(QStringLiteral("user.bmp"), "BMP"));
    struct Case {
        const char *file;
        const char *shows; // "checker", "red", "blue" or "window"
    };
    const Case cases[] = {
        {"乾.bmp", "checker"},  // one of the program's pictures: drawn at the ratio
        {"user.bmp", "blue"},   // unknown to the drawer: the 1x bitmap
        {"gone.bmp", "window"}, // known, but the file is missing: nothing, as at 1x
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        auto *picture = new CPictureStatic(&m_window);
        picture->setGeometry(20, 20, 74, 53);
        picture->SetBitmapFile(QString::fromUtf8(c.file), 74, 53, false);
        const QImage seen = RenderAt(&m_window, ratio);
        const QPoint spot = Device({50, 45}, ratio);
        const std::string shows = c.shows;
        if (shows == "checker")
            EXPECT_TRUE(ShowsCheckerAt(seen, spot));
        else
            EXPECT_EQ(At(seen, spot), Rgb(shows == "red"    ? art::kRedColor
                                          : shows == "blue" ? art::kBlueColor
                                                            : kBackdropColor));
        delete picture;
    }
}

TEST_P(DrawnPictures, DirtyPartOfAFileIsAllThatIsPainted)
{
    const qreal ratio = GetParam();
    ASSERT_TRUE(art::Solid(art::kRedColor, 74, 53).save(QStringLiteral("乾.bmp"), "BMP"));
    QImage image((QSizeF(100, 80) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(std::max(ratio, 1.0));
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        if (ratio < 1)
            painter.scale(ratio, ratio);
        EXPECT_DOUBLE_EQ(PaintRatio(painter), ratio);
        DrawBitmapFile(painter, QStringLiteral("乾.bmp"), QRect(10, 10, 74, 53), QRect(0, 0, 40, 30));
    }
    image.setDevicePixelRatio(1);
    EXPECT_TRUE(ShowsCheckerAt(image, Device({20, 20}, ratio)));
    EXPECT_EQ(At(image, Device({50, 20}, ratio)), "#000000") << "outside the dirty part";
    EXPECT_EQ(At(image, Device({20, 40}, ratio)), "#000000") << "outside the dirty part";
}

TEST_P(DrawnPictures, ButtonFaceIsDrawnAndKeyedAtTheRatio)
{
    const qreal ratio = GetParam();
    auto *button = new CPictureButton(&m_window);
    button->setGeometry(20, 30, 40, 20);
    ASSERT_EQ(button->SetPictureFaces(art::kRing, 0, QColor::fromRgb(art::kRingKey)), 0);
    const QImage seen = RenderAt(&m_window, ratio);
    // The face (20 x 10) stands in the middle of the button, at (30, 35) in the window.
    EXPECT_TRUE(ShowsCheckerAt(seen, Device({40, 40}, ratio)));
    // Its border is the transparent colour: the window shows through.
    EXPECT_EQ(At(seen, Device({30, 40}, ratio)), Rgb(kBackdropColor));
    EXPECT_EQ(At(seen, Device({40, 35}, ratio)), Rgb(kBackdropColor));
}

TEST_P(DrawnPictures, TextBoxBackgroundIsDrawnAtTheRatio)
{
    const qreal ratio = GetParam();
    auto *edit = new CBitmapEdit(&m_window);
    edit->setGeometry(10, 10, 200, 100);
    edit->setFrameShape(QFrame::NoFrame);
    edit->SetBackground(art::kPattern);
    EXPECT_TRUE(ShowsCheckerAt(RenderAt(&m_window, ratio), Device({150, 90}, ratio)));
}

INSTANTIATE_TEST_SUITE_P(Ratios, DrawnPictures, testing::Values(1.25, 1.5, 2.0, 3.0, 0.75),
                         [](const testing::TestParamInfo<double> &info) {
                             return "x" + std::to_string(static_cast<int>(info.param * 100));
                         });

// At 1x the widgets show the bitmaps themselves and never ask the drawer.
TEST(DrawnPicturesAtOne, TheBitmapsThemselves)
{
    int calls = 0;
    SetPictureDrawer([&calls](const QString &, qreal, QSize) {
        ++calls;
        return QImage();
    });
    Backdrop window(kBackdropColor, QSize(240, 160));
    auto *picture = new CPictureStatic(&window);
    picture->setGeometry(20, 20, 100, 60);
    picture->SetBitmapResource(art::kPattern, 80, 50, false);
    const QImage seen = RenderAt(&window, 1);
    EXPECT_EQ(At(seen, 60, 40), Rgb(art::PatternPixel(40, 20)));
    EXPECT_EQ(calls, 0);
    SetPictureDrawer({});
}

// With a folder, a picture is drawn once for every run: the next run (a fresh start of the store)
// reads it from its file, only the part a paint needs, with the same pixels. A file cut short is
// drawn anew; the folders of other builds are removed.
TEST(DrawnPicturesInFiles, DrawnOnceForEveryRun)
{
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    ASSERT_TRUE(QDir(cache.path()).mkpath(QStringLiteral("pictures-old/200")));
    auto drawer = std::make_shared<CheckerDrawer>();
    drawer->known = {{QStringLiteral("乾.bmp"), {74, 53}}};
    const auto start = [&] {
        SetPictureDrawer([drawer](const QString &name, qreal ratio, QSize) { return (*drawer)(name, ratio); });
        SetPictureFolder(cache.path(), QStringLiteral("b1"));
    };
    const auto paint = [](QRect part) {
        QImage image(QSize(100, 80) * 2, QImage::Format_RGB32);
        image.setDevicePixelRatio(2);
        image.fill(Qt::black);
        QPainter painter(&image);
        EXPECT_TRUE(DrawDrawnPicture(painter, QStringLiteral("乾.bmp"), 2, QPoint(10, 10), part));
        painter.end();
        image.setDevicePixelRatio(1);
        return image;
    };
    start();
    EXPECT_FALSE(QDir(cache.path()).exists(QStringLiteral("pictures-old"))) << "another build's pictures";
    const QImage first = paint(QRect(0, 0, 74, 53));
    EXPECT_EQ(drawer->calls, 1);
    const QString file = cache.path() + QStringLiteral("/pictures-b1/200/乾.bmp");
    ASSERT_TRUE(QFile::exists(file));

    start(); // the next run
    EXPECT_EQ(paint(QRect(0, 0, 74, 53)), first);
    EXPECT_EQ(drawer->calls, 1) << "read from its file, not drawn again";
    const QImage part = paint(QRect(5, 7, 20, 10));
    EXPECT_TRUE(ShowsCheckerAt(part, Device({20, 20}, 2)));
    EXPECT_EQ(At(part, Device({40, 20}, 2)), "#000000") << "outside the part";
    EXPECT_EQ(part.copy(QRect(Device({15, 17}, 2), QSize(40, 20))), first.copy(QRect(Device({15, 17}, 2), QSize(40, 20))));
    EXPECT_EQ(DrawnPicture(QStringLiteral("乾.bmp"), 2).size(), QSize(148, 106));
    EXPECT_EQ(drawer->calls, 1);

    // A file cut short (a disk that filled up) is drawn anew.
    {
        QFile cut(file);
        ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
        ASSERT_TRUE(cut.resize(cut.size() - 4));
    }
    start();
    EXPECT_EQ(paint(QRect(0, 0, 74, 53)), first);
    EXPECT_EQ(drawer->calls, 2);
    SetPictureFolder(QString(), QString());
    SetPictureDrawer({});
}

} // namespace
