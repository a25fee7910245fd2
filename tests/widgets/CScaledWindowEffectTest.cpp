// Windows at a scale below 1 (this suite runs with QT_SCALE_FACTOR=0.75): with the effect every
// window gets, a window and its children are drawn whole at that scale, on the screen and when
// grabbed, with the program's pictures asked for at that ratio; a child repainted alone lands
// where it belongs.

#include "CScaledWindowEffect.h"
#include "DrawnPictures.h"
#include "WaitFor.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace tanvel;

namespace {

// A block of one colour that notes the ratio its painter works at.
class Block : public QWidget {
public:
    Block(QColor colour, QWidget *parent) : QWidget(parent), m_colour(colour) {}

    void SetColour(QColor colour)
    {
        m_colour = colour;
        update();
    }

    qreal m_ratio = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_ratio = PaintRatio(p);
        p.fillRect(rect(), m_colour);
    }

private:
    QColor m_colour;
};

// A 400 x 300 window: blue, a green block at its top left and a red one in its bottom right corner.
struct Window {
    Window()
    {
        window.setFixedSize(400, 300);
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, Qt::blue);
        window.setPalette(pal);
        topLeft->setGeometry(0, 0, 100, 100);
        corner->setGeometry(300, 200, 100, 100);
    }
    QWidget window;
    Block *topLeft = new Block(Qt::green, &window);
    Block *corner = new Block(Qt::red, &window);
};

// The colour at logical (x, y) of a picture of the window drawn at 0.75.
QColor At(const QImage &picture, int x, int y)
{
    return picture.pixelColor(static_cast<int>(x * 0.75), static_cast<int>(y * 0.75));
}

class ScaledWindowEffectTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 0.75) << "the suite runs with QT_SCALE_FACTOR=0.75";
        CScaledWindowEffect::GiveEveryWindow();
    }
};

TEST_F(ScaledWindowEffectTest, GrabbedWholeAtTheScale)
{
    Window w;
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    ASSERT_NE(w.window.graphicsEffect(), nullptr) << "the window got no effect before it was shown";
    const QImage picture = w.window.grab().toImage();
    EXPECT_EQ(picture.size(), QSize(300, 225));
    EXPECT_EQ(At(picture, 50, 50), QColor(Qt::green));
    EXPECT_EQ(At(picture, 200, 150), QColor(Qt::blue));
    // Drawn at full size the corner block would lie outside the picture.
    EXPECT_EQ(At(picture, 350, 250), QColor(Qt::red));
    EXPECT_EQ(At(picture, 398, 298), QColor(Qt::red));
    // Pictures are asked for at the window's ratio.
    EXPECT_DOUBLE_EQ(w.corner->m_ratio, 0.75);
}

// A window whose size at the scale is no whole number of device pixels (350 x 230 at 0.75 is
// 262.5 x 172.5, shown as 263 x 173): its last column and row are painted like the rest, not left
// half in the window's plain background.
TEST_F(ScaledWindowEffectTest, TheLastColumnAndRowArePaintedWhole)
{
    QWidget window;
    window.setFixedSize(350, 230);
    Block all(Qt::red, &window);
    all.setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage picture = window.grab().toImage();
    ASSERT_EQ(picture.size(), QSize(263, 173));
    for (const QPoint p : {QPoint(262, 10), QPoint(10, 172), QPoint(262, 172), QPoint(131, 86)})
        EXPECT_EQ(picture.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
}

// A control that shows what lies behind it takes a picture at 1x of that part of its window: the
// window is drawn there at 1x, as without the effect.
TEST_F(ScaledWindowEffectTest, PicturesAtOneToOneAreDrawnAtOneToOne)
{
    Window w;
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    w.window.render(&picture);
    EXPECT_EQ(picture.pixelColor(350, 250), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(250, 170), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(50, 50), QColor(Qt::green));
}

TEST_F(ScaledWindowEffectTest, OnTheScreenAndWhenAChildIsRepaintedAlone)
{
    Window w;
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    auto screen = [&] {
        QCoreApplication::processEvents();
        return w.window.screen()->grabWindow(w.window.winId()).toImage();
    };
    QImage shown = screen();
    ASSERT_EQ(shown.size(), QSize(300, 225));
    EXPECT_EQ(At(shown, 350, 250), QColor(Qt::red));
    EXPECT_EQ(At(shown, 200, 150), QColor(Qt::blue));

    // Only the corner block is repainted: it must be drawn in its place at the scale, and nothing
    // else moves.
    w.corner->SetColour(Qt::yellow);
    ASSERT_TRUE(WaitFor([&] { return At(screen(), 350, 250) == QColor(Qt::yellow); }, 5000));
    shown = screen();
    EXPECT_EQ(At(shown, 302, 202), QColor(Qt::yellow));
    EXPECT_EQ(At(shown, 397, 297), QColor(Qt::yellow));
    EXPECT_EQ(At(shown, 290, 190), QColor(Qt::blue));
    EXPECT_EQ(At(shown, 50, 50), QColor(Qt::green));
}

} // namespace
