// The scale at which the main window fits a screen's free area, and where it goes there.

#include "WindowFit.h"

#include <gtest/gtest.h>

namespace tanvel {
namespace {

constexpr QSize kWindow(1000, 700);

struct FitCase {
    const char *screen;
    QSize available; // device pixels
    double current;
    double expected;
};

class FittingScaleTest : public testing::TestWithParam<FitCase> {};

TEST_P(FittingScaleTest, LargestHundredthThatFits)
{
    const FitCase &c = GetParam();
    const double scale = FittingScale(kWindow, kWindowFrame, c.available, c.current);
    EXPECT_DOUBLE_EQ(scale, c.expected);
    // Whatever was chosen fits, frame included (to the few pixels of slack), unless the smallest
    // scale was reached.
    if (scale > kSmallestScale && !c.available.isEmpty()) {
        const QSize outer = kWindow.grownBy(kWindowFrame);
        EXPECT_LE(outer.width() * scale, c.available.width() + kFitSlack);
        EXPECT_LE(outer.height() * scale, c.available.height() + kFitSlack);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FittingScaleTest,
    testing::Values(
        // 1920 x 1080 at 150 % less a 40-pixel taskbar: 1050 pixels of window would not fit.
        FitCase{"1920x1040 at 1.5", {1920, 1040}, 1.5, 1.40},
        FitCase{"1280x720 at 1", {1280, 720}, 1.0, 0.97},
        FitCase{"1366x728 at 1", {1366, 728}, 1.0, 0.98},
        FitCase{"2560x1440 at 2", {2560, 1440}, 2.0, 1.95},
        // Started again at 1.95, Qt's rounding of the screen leaves the window a pixel too tall:
        // kept, not made smaller again.
        FitCase{"2560x1439 at 1.95", {2560, 1439}, 1.95, 1.95},
        FitCase{"1366x735 at 1", {1366, 735}, 1.0, 1.0},
        FitCase{"1366x733 at 1", {1366, 733}, 1.0, 0.99},
        // A netbook: well below 1, drawn at that scale like any other.
        FitCase{"1024x600 at 1", {1024, 600}, 1.0, 0.81},
        // The user's own scale below 1 is kept where the window fits.
        FitCase{"1366x728 at 0.75", {1366, 728}, 0.75, 0.75},
        // Narrow and tall: the width decides.
        FitCase{"1200x2000 at 1.25", {1200, 2000}, 1.25, 1.19},
        // Fits already: left alone, never enlarged.
        FitCase{"1920x1040 at 1", {1920, 1040}, 1.0, 1.0},
        FitCase{"3840x2120 at 2", {3840, 2120}, 2.0, 2.0},
        FitCase{"3840x2120 at 1.25", {3840, 2120}, 1.25, 1.25},
        // Too small to be readable smaller: the smallest scale, partly off the screen.
        FitCase{"400x300 at 1", {400, 300}, 1.0, kSmallestScale},
        // Nothing known of the screen: nothing changed.
        FitCase{"no screen", {0, 0}, 1.5, 1.5}),
    [](const testing::TestParamInfo<FitCase> &info) {
        std::string name;
        for (const char *c = info.param.screen; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(WindowPlace, MiddleOfTheAreaWithTheTitleBarOnIt)
{
    struct Case {
        QRect available;
        QPoint expected;
    };
    const Case cases[] = {
        // 1920 x 1040 at 1.4 in logical pixels: 4 pixels to spare in height, all kept by the frame.
        {{0, 0, 1371, 742}, {185, 36}},
        // Plenty of room: centred, frame included.
        {{0, 0, 1920, 1040}, {460, 185}},
        // A second screen to the right, below a top panel.
        {{1920, 30, 1280, 770}, {2060, 80}},
        // Too small: the top-left corner of the frame stays on the area.
        {{0, 24, 900, 600}, {4, 58}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.available.x() << "," << c.available.y() << " " << c.available.width()
                                        << "x" << c.available.height());
        const QPoint at = WindowPlace(kWindow, kWindowFrame, c.available);
        EXPECT_EQ(at, c.expected);
        EXPECT_GE(at.y() - kWindowFrame.top(), c.available.top());
        EXPECT_GE(at.x() - kWindowFrame.left(), c.available.left());
    }
}

} // namespace
} // namespace tanvel
