#include "CColorEdit.h"

#include "WidgetTestSupport.h"

#include <QScrollBar>
#include <QTextBlock>

#include <gtest/gtest.h>

using tanvel::CColorEdit;
using namespace widgettest;

namespace {

class ColorEdit : public testing::Test {
protected:
    void SetUp() override
    {
        m_edit = new CColorEdit(&m_window);
        m_edit->setObjectName(QStringLiteral("1048"));
        m_edit->setGeometry(26, 30, 360, 170); // the message box's text box
        m_edit->setFrameShape(QFrame::NoFrame);
        m_edit->setReadOnly(true);
        m_window.resize(408, 270);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Whether any pixel of the box has exactly this colour.
    bool Shows(QRgb colour)
    {
        const QImage shot = Shot(m_edit);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) == colour)
                    return true;
        return false;
    }

    Backdrop m_window;
    CColorEdit *m_edit = nullptr;
};

TEST_F(ColorEdit, BackgroundAndTextColours)
{
    QFont font = m_edit->font();
    font.setPixelSize(28);
    font.setBold(true);
    m_edit->setFont(font);
    m_edit->setPlainText(QStringLiteral("MMMM"));

    struct Case {
        int back[3];
        int text[3];
    };
    const Case cases[] = {
        {{29, 63, 81}, {200, 200, 200}}, // the message box
        {{255, 255, 255}, {0, 0, 0}},
        {{0, 0, 0}, {230, 230, 230}},
    };
    for (const Case &c : cases) {
        m_edit->SetColors(c.back[0], c.back[1], c.back[2], c.text[0], c.text[1], c.text[2]);
        const QRgb back = qRgb(c.back[0], c.back[1], c.back[2]);
        const QRgb text = qRgb(c.text[0], c.text[1], c.text[2]);
        EXPECT_EQ(m_edit->GetBackColor().rgb(), back);
        EXPECT_EQ(m_edit->GetTextColor().rgb(), text);
        const QImage shot = Shot(m_edit);
        EXPECT_EQ(At(shot, shot.width() - 1, shot.height() - 1), Rgb(back));
        EXPECT_TRUE(Shows(text)) << Rgb(text);
    }

    // Disabled or in an inactive window, the box keeps its colours.
    m_edit->SetColors(29, 63, 81, 200, 200, 200);
    m_edit->setEnabled(false);
    EXPECT_EQ(At(Shot(m_edit), 300, 150), "#1d3f51");
    EXPECT_TRUE(Shows(qRgb(200, 200, 200)));
}

TEST_F(ColorEdit, EmptyTextShowsAnEmptyColouredBox)
{
    m_edit->SetColors(29, 63, 81, 200, 200, 200);
    const QImage shot = Shot(m_edit);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ASSERT_EQ(At(shot, x, y), "#1d3f51") << x << "," << y;
}

TEST_F(ColorEdit, LongTextWrapsAndScrollsVertically)
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("第%1段 本卦之辞 the quick brown fox jumps over the lazy dog again and again\n").arg(i);
    m_edit->setPlainText(text);
    QCoreApplication::processEvents();
    EXPECT_GT(m_edit->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(m_edit->horizontalScrollBar()->maximum(), 0);
    // Nothing is cut: the last paragraph is there to scroll to.
    m_edit->verticalScrollBar()->setValue(m_edit->verticalScrollBar()->maximum());
    EXPECT_TRUE(m_edit->toPlainText().contains(QStringLiteral("第39段")));
}

TEST_F(ColorEdit, CarriageReturnLineFeedBreaksLines)
{
    // Message texts are laid out with CR LF and leading spaces.
    m_edit->setPlainText(QStringLiteral("\r\n\r\n\r\n     是否要中止当前的起卦预测过程？"));
    EXPECT_EQ(m_edit->document()->blockCount(), 4);
    EXPECT_EQ(m_edit->document()->lastBlock().text(), QStringLiteral("     是否要中止当前的起卦预测过程？"));
    EXPECT_FALSE(m_edit->toPlainText().contains(QLatin1Char('\r')));
}

} // namespace
