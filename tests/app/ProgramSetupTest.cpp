#include "ProgramSetup.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tanvel;

namespace {

class CountedPaints : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::darkCyan);
    }
};

TEST(OpenAfterFirstPaint, RunsOnceWhenTheWindowHasBeenPainted)
{
    CountedPaints window;
    window.resize(200, 100);
    int opened = 0;
    int paintsAtOpen = -1;
    OpenAfterFirstPaint(window, [&] {
        ++opened;
        paintsAtOpen = window.paints;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 0) << "nothing before the window shows";

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened > 0; }));
    EXPECT_GE(paintsAtOpen, 1);
    window.repaint();
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);
}

} // namespace
