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
