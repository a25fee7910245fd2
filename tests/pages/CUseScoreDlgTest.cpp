// The score window: three bars that grow one rating unit per tick to the reading's ratings, with
// their colours by height, the timer that stops when all are up, and closing.

#include "CUseScoreDlg.h"

#include "CColorEdit.h"
#include "CPictureButton.h"
#include "ResultPagesFixture.h"

#include <QTimer>

#include <functional>

using namespace tanvel;

namespace {

const QColor kDarkBlue(30, 30, 170);
const QColor kLightBlue(95, 95, 250);
const QColor kPink(255, 60, 140);
const QColor kRed(230, 10, 80);
constexpr std::array<int, 3> kBarX = {98, 211, 324};

class CUseScoreDlgTest : public resultpages::ReadingTest {
protected:
    static CColorEdit *Bar(CUseScoreDlg &dlg, int i)
    {
        static constexpr std::array<const char *, 3> kIds = {"1122", "1123", "1124"};
        return dlg.findChild<CColorEdit *>(kIds[static_cast<std::size_t>(i)]);
    }

    // Runs the window modally; act() runs once it is up.
    static int Run(CUseScoreDlg &dlg, const std::function<void(CUseScoreDlg &)> &act)
    {
        QTimer::singleShot(0, &dlg, [&] { act(dlg); });
        return dlg.exec();
    }
};

// One rating per bar; each row checks the bar's height and colour when the animation is over, and
// its colour one tick before its last, where the last tick may switch it.
TEST_F(CUseScoreDlgTest, BarsEndAtTheirRatingsInTheirColours)
{
    struct Case {
        int rating;
        int height;
        QColor before; // after rating - 1 ticks
        QColor after;
    };
    const Case cases[] = {
        {1, 1, QColor(), kDarkBlue},  {25, 37, kDarkBlue, kDarkBlue}, {26, 39, kDarkBlue, kLightBlue},
        {40, 60, kLightBlue, kLightBlue}, {50, 75, kLightBlue, kLightBlue}, {51, 76, kLightBlue, kPink},
        {70, 105, kPink, kPink},      {75, 112, kPink, kPink},        {76, 114, kPink, kRed},
        {85, 127, kRed, kRed},        {100, 150, kRed, kRed},
    };
    for (const Case &c : cases) {
        for (int bar = 0; bar < 3; ++bar) {
            // The other two bars stay lower, so this one sets the end of the animation.
            app.m_current.m_scores = {1, 1, 1};
            app.m_current.m_scores[static_cast<std::size_t>(bar)] = c.rating;
            CUseScoreDlg dlg(app);
            dlg.OnInitDialog();
            CColorEdit *box = Bar(dlg, bar);
            ASSERT_NE(box, nullptr);
            for (int tick = 1; tick < c.rating; ++tick)
                dlg.OnTimer();
            if (c.before.isValid()) {
                EXPECT_EQ(box->GetBackColor(), c.before) << "rating " << c.rating << ", bar " << bar;
            }
            EXPECT_TRUE(dlg.animationTimer()->isActive()) << "rating " << c.rating;
            dlg.OnTimer();
            EXPECT_FALSE(dlg.animationTimer()->isActive()) << "rating " << c.rating;
            EXPECT_EQ(box->geometry(), QRect(kBarX[static_cast<std::size_t>(bar)], 217 - c.height, 33, c.height))
                << "rating " << c.rating << ", bar " << bar;
            EXPECT_EQ(box->GetBackColor(), c.after) << "rating " << c.rating << ", bar " << bar;
            EXPECT_EQ(box->GetTextColor(), c.after) << "a solid block";
            dlg.OnTimer(); // a late tick changes nothing
            EXPECT_EQ(box->height(), c.height);
        }
    }
}

TEST_F(CUseScoreDlgTest, ReadingOfQianLineOneStopsAfterTheSeventyFifthTick)
{
    CUseScoreDlg dlg(app);
    dlg.m_pos_x = 40;
    dlg.m_pos_y = 30;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.geometry(), QRect(40, 30, 502, 302));
    EXPECT_EQ(dlg.m_target, (std::array<int, 3>{75, 70, 40}));
    EXPECT_EQ(dlg.animationTimer()->interval(), 50);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Bar(dlg, i)->height(), 0) << "nothing shows before the first tick";

    for (int tick = 1; tick <= 75; ++tick) {
        EXPECT_TRUE(dlg.animationTimer()->isActive()) << "before tick " << tick;
        dlg.OnTimer();
    }
    EXPECT_FALSE(dlg.animationTimer()->isActive());
    const std::array<int, 3> heights = {112, 105, 60};
    const std::array<QColor, 3> colours = {kPink, kPink, kLightBlue};
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        EXPECT_EQ(Bar(dlg, i)->geometry(), QRect(kBarX[k], 217 - heights[k], 33, heights[k])) << i;
        EXPECT_EQ(Bar(dlg, i)->GetBackColor(), colours[k]) << i;
    }
}

// Each bar carries its number just above its top, growing with it and ending at its rating, in
// light type the background does not have there.
TEST_F(CUseScoreDlgTest, EachBarShowsItsNumberAboveItsTop)
{
    CUseScoreDlg dlg(app);
    dlg.OnInitDialog();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(dlg.NumberText(i).isEmpty()) << "no number before the bar starts";
    for (int tick = 1; tick <= 10; ++tick)
        dlg.OnTimer();
    EXPECT_EQ(dlg.NumberText(0), QStringLiteral("10"));
    while (dlg.animationTimer()->isActive())
        dlg.OnTimer();

    const QImage shot = dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage background = QImage(QStringLiteral("use_score.bmp")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(background.isNull());
    const std::array<int, 3> ratings = {75, 70, 40};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dlg.NumberText(i), QString::number(ratings[static_cast<std::size_t>(i)])) << i;
        const QRect r = dlg.NumberRect(i);
        const QRect bar = Bar(dlg, i)->geometry();
        EXPECT_LE(r.bottom(), bar.top()) << i;
        EXPECT_GE(r.bottom(), bar.top() - 6) << i;
        EXPECT_TRUE(r.contains(QPoint(bar.center().x(), r.center().y()))) << "centred over the bar " << i;
        int light = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                light += qGray(shot.pixel(x, y)) > 200 && qGray(background.pixel(x, y)) < 150;
        EXPECT_GT(light, 15) << "the number is painted, bar " << i;
    }
}

TEST_F(CUseScoreDlgTest, TheTimerGrowsTheBarsWhileTheWindowRuns)
{
    CUseScoreDlg dlg(app);
    const int result = Run(dlg, [](CUseScoreDlg &d) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.animationTimer()->isActive(); }, 120000));
        EXPECT_EQ(Bar(d, 0)->height(), 112);
        EXPECT_EQ(Bar(d, 1)->height(), 105);
        EXPECT_EQ(Bar(d, 2)->height(), 60);
        QTest::mouseDClick(&d, Qt::LeftButton, {}, QPoint(20, 20));
    });
    EXPECT_EQ(result, 1);
}

TEST_F(CUseScoreDlgTest, ClosingStopsTheAnimationAndReopeningReplaysIt)
{
    for (int run = 0; run < 2; ++run) {
        CUseScoreDlg dlg(app);
        int heightAtClose = 0;
        const int result = Run(dlg, [&](CUseScoreDlg &d) {
            EXPECT_EQ(Bar(d, 0)->height(), 0) << "run " << run;
            EXPECT_TRUE(QTest::qWaitFor([&] { return Bar(d, 0)->height() > 0; }, 60000));
            QTest::keyClick(&d, Qt::Key_Escape);
            heightAtClose = Bar(d, 0)->height();
        });
        EXPECT_EQ(result, 2);
        EXPECT_FALSE(dlg.animationTimer()->isActive());
        QTest::qWait(200); // no tick may come after the close
        EXPECT_EQ(Bar(dlg, 0)->height(), heightAtClose);
        EXPECT_LT(heightAtClose, 112);
    }
}

TEST_F(CUseScoreDlgTest, ExplanationIsANoticeAndTheDefaultButton)
{
    CUseScoreDlg dlg(app);
    services.m_answers = {2};
    Run(dlg, [](CUseScoreDlg &d) {
        auto *explain = d.findChild<CPictureButton *>("1052");
        ASSERT_NE(explain, nullptr);
        EXPECT_EQ(explain->geometry(), QRect(437, 245, 26, 25));
        EXPECT_TRUE(explain->isDefault());
        EXPECT_TRUE(ShowsFace(explain, 194));
        EXPECT_TRUE(resultpages::PaintsBackground(&d, "use_score.bmp", QPoint(250, 30)));
        QTest::mouseClick(explain, Qt::LeftButton);
        d.done(1);
    });
    EXPECT_EQ(services.m_questions,
              std::vector<std::string>{"\r\n    说明：此三项评测只针对使用者的实际情况，而非针对整个股市和所有股民，"
                                       "所以只适合使用者本人。\r\n\r\n    如果使用者在起卦时选择了“配合股票代码起卦”，"
                                       "则此三项评测只针对该股票而言。\r\n\r\n    请将此三项评测结合【决策建议】中的内容来理解。"});
    EXPECT_EQ(services.m_answers.size(), 1u);
}

} // namespace
