#include "CBitmapEdit.h"

#include "TestArt.h"
#include "WidgetTestSupport.h"

#include <QFontMetrics>
#include <QScrollBar>

#include <gtest/gtest.h>

using tanvel::CBitmapEdit;
using namespace widgettest;

namespace {

const QRect kEditRect(10, 10, 200, 100);

class BitmapEdit : public testing::Test {
protected:
    void SetUp() override
    {
        m_edit = new CBitmapEdit(&m_window);
        m_edit->setObjectName(QStringLiteral("1052"));
        m_edit->setGeometry(kEditRect);
        m_edit->setFrameShape(QFrame::NoFrame);
        m_edit->setReadOnly(true);
        m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QFont font = m_edit->font();
        font.setPixelSize(20);
        font.setBold(true);
        m_edit->setFont(font);
        m_window.resize(240, 140);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    QImage OnScreen() { return widgettest::OnScreen(&m_window, kEditRect); }

    // Short lines at the left leave the right half to the bitmap.
    static QString Lines(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("M%1\n").arg(i);
        return text;
    }

    Backdrop m_window;
    CBitmapEdit *m_edit = nullptr;
};

bool HasBlack(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 0))
                return true;
    return false;
}

TEST_F(BitmapEdit, BitmapStaysPutUnderScrolledText)
{
    m_edit->SetBackground(art::kPattern);
    m_edit->setPlainText(Lines(30));
    const QImage before = OnScreen();
    EXPECT_TRUE(HasBlack(before));
    for (const QPoint p : {QPoint(150, 20), QPoint(199, 99), QPoint(120, 70)})
        EXPECT_EQ(At(before, p), Rgb(art::PatternPixel(p.x(), p.y())));

    QScrollBar *bar = m_edit->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (int value : {1, 3, bar->maximum()}) {
        bar->setValue(value);
        const QImage after = OnScreen();
        EXPECT_NE(after, before) << value; // the text moved
        for (const QPoint p : {QPoint(150, 20), QPoint(199, 99), QPoint(120, 70)})
            EXPECT_EQ(At(after, p), Rgb(art::PatternPixel(p.x(), p.y()))) << value;
    }
}

TEST_F(BitmapEdit, TextChangeRedrawsTheBitmapUnderIt)
{
    m_edit->SetBackground(art::kPattern);
    m_edit->setPlainText(QStringLiteral("MMMMMMMM"));
    ASSERT_TRUE(HasBlack(OnScreen()));
    m_edit->setPlainText(QString());
    const QImage cleared = OnScreen();
    for (int y = 0; y < cleared.height(); ++y)
        for (int x = 0; x < cleared.width(); ++x)
            ASSERT_EQ(At(cleared, x, y), Rgb(art::PatternPixel(x, y))) << x << "," << y;
}

// A box whose height is no whole number of lines shows only whole lines: below the last of them
// nothing but the bitmap, at the top of the text and scrolled to its end alike.
TEST_F(BitmapEdit, ALineCutByTheBottomEdgeIsNotShown)
{
    m_edit->SetBackground(art::kPattern);
    m_edit->setPlainText(Lines(30));
    // Three and a half lines below the top margin.
    const int line = QFontMetrics(m_edit->font()).lineSpacing();
    const int height = static_cast<int>(m_edit->document()->documentMargin()) + 3 * line + line / 2;
    m_edit->resize(kEditRect.width(), height);
    QScrollBar *bar = m_edit->verticalScrollBar();
    for (int value : {0, 2, bar->maximum()}) {
        bar->setValue(value);
        const QImage seen = OnScreen().copy(0, 0, kEditRect.width(), height);
        const int bottom = m_edit->WholeLinesBottom();
        if (value < bar->maximum()) { // at the end the last line may fit whole
            EXPECT_LT(bottom, height) << value;
        }
        EXPECT_LE(bottom, height) << value;
        EXPECT_GT(bottom, height - line) << value;
        EXPECT_TRUE(HasBlack(seen.copy(0, 0, seen.width(), bottom))) << value;
        for (int y = bottom; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                ASSERT_EQ(At(seen, x, y), Rgb(art::PatternPixel(x, y))) << value << ": " << x << "," << y;
    }
}

TEST_F(BitmapEdit, BitmapKeepsItsOwnSize)
{
    // A box larger than the 240 x 160 pattern: the bitmap is neither stretched nor repeated.
    m_window.resize(300, 200);
    m_edit->resize(280, 180);
    m_edit->SetBackground(art::kPattern);
    const QImage shot = Shot(&m_window).copy(QRect(kEditRect.topLeft(), m_edit->size()));
    for (const QPoint p : {QPoint(0, 0), QPoint(100, 50), QPoint(239, 159)})
        EXPECT_EQ(At(shot, p), Rgb(art::PatternPixel(p.x(), p.y())));
    EXPECT_EQ(At(shot, 250, 50), Rgb(kBackdropColor));
    EXPECT_EQ(At(shot, 50, 170), Rgb(kBackdropColor));
}

TEST_F(BitmapEdit, WithoutBitmapTheWindowShowsThrough)
{
    m_edit->SetBackground(art::kMissing);
    m_edit->setPlainText(QStringLiteral("M"));
    const QImage seen = OnScreen();
    EXPECT_EQ(At(seen, 150, 50), Rgb(kBackdropColor));
    EXPECT_TRUE(HasBlack(seen));
}

} // namespace
