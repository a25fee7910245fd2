// The confirm page: the three hexagrams of the cast as names and trigram pictures, confirm to the
// result page, abandon after a question, and the hint.

#include "CUseFinishDlg.h"

#include "CPictureButton.h"
#include "CPictureStatic.h"
#include "ResultPagesFixture.h"

#include <array>

using namespace tanvel;
using tanvel::ShowsFace;
using tanvel::SwitchRecorder;

namespace {

// Control finds a child by its Latin-1 object name and defaults to a picture button; the template
// argument picks another control type.
class CUseFinishDlgTest : public resultpages::ReadingTest {
protected:
    template <typename T = CPictureButton>
    static T *Control(QWidget &page, const char *id)
    {
        return page.findChild<T *>(QString::fromLatin1(id));
    }

    // The owner receives the page-switch requests the page posts.
    SwitchRecorder owner;
};

TEST_F(CUseFinishDlgTest, ShowsTheThreeHexagramsOfTheReading)
{
    // upper, lower and line set the current record; labels and pictures are what the page should
    // show for it.
    struct Case {
        int upper, lower, line;
        std::array<const char *, 3> labels;   // 1081, 1082, 1083
        std::array<const char *, 6> pictures; // 1021 .. 1026
    };
    const Case cases[] = {
        // A pure hexagram: the same picture above and below.
        {1, 1, 1, {"主卦：乾", "互卦：乾", "变卦：姤"}, {"乾.bmp", "乾.bmp", "乾.bmp", "乾.bmp", "乾.bmp", "巽.bmp"}},
        // Main, mutual and changed all differ: 无妄, 渐, 履.
        {1, 4, 2, {"主卦：无妄", "互卦：渐", "变卦：履"}, {"乾.bmp", "震.bmp", "巽.bmp", "艮.bmp", "乾.bmp", "兑.bmp"}},
    };
    // The six pictures form three columns, main, mutual and changed, each with its upper trigram
    // over its lower one; e.g. upper 1 and lower 4 give 乾 over 震 in the first column. The labels
    // sit above the columns.
    static constexpr std::array<const char *, 6> kPictureIds = {"1021", "1022", "1023", "1024", "1025", "1026"};
    const std::array<QRect, 6> places = {QRect(187, 168, 74, 53), QRect(187, 223, 74, 53), QRect(338, 168, 74, 53),
                                         QRect(338, 223, 74, 53), QRect(490, 168, 74, 53), QRect(490, 223, 74, 53)};
    const std::array<QRect, 3> labelPlaces = {QRect(168, 128, 114, 32), QRect(319, 128, 114, 32),
                                              QRect(471, 128, 114, 32)};
    for (const Case &c : cases) {
        // The record is set before the page is built, because the page reads it when it is made.
        app.SetCurrentRecord(c.upper, c.lower, c.line, "时间起卦法", "无");
        CUseFinishDlg page(app, &owner);
        EXPECT_EQ(page.size(), QSize(810, 590));
        static constexpr std::array<const char *, 3> kLabelIds = {"1081", "1082", "1083"};
        for (std::size_t i = 0; i < 3; ++i) {
            CPictureButton *label = Control(page, kLabelIds[i]);
            ASSERT_NE(label, nullptr) << kLabelIds[i];
            EXPECT_EQ(label->text(), QString::fromUtf8(c.labels[i])) << kLabelIds[i];
            EXPECT_EQ(label->geometry(), labelPlaces[i]) << kLabelIds[i];
            EXPECT_TRUE(label->IsDrawTransparent());
            EXPECT_FALSE(label->IsDrawBorder());
            EXPECT_EQ(label->GetColor(CPictureButton::TextIn), QColor(225, 225, 225));
            EXPECT_EQ(label->GetColor(CPictureButton::TextOut), QColor(225, 225, 225));
            EXPECT_EQ(label->font().pixelSize(), 20);
            EXPECT_EQ(label->font().weight(), QFont::Black);
        }
        for (std::size_t i = 0; i < 6; ++i) {
            auto *picture = Control<CPictureStatic>(page, kPictureIds[i]);
            ASSERT_NE(picture, nullptr) << kPictureIds[i];
            EXPECT_EQ(picture->GetMode(), CPictureStatic::Mode::File);
            EXPECT_EQ(picture->GetFileName(), QString::fromUtf8(c.pictures[i])) << kPictureIds[i];
            EXPECT_EQ(picture->geometry(), places[i]) << kPictureIds[i];
        }
    }
}

TEST_F(CUseFinishDlgTest, ButtonsSitInPlaceWithTheirFaces)
{
    struct Case {
        const char *id;
        QRect place;
        // Each button is checked in its normal face, then hovered and checked again, then
        // un-hovered so it starts in its normal face again.
        int hovered; // face while the pointer is over the button
        int normal;  // face otherwise
    };
    const Case cases[] = {
        {"1027", QRect(240, 415, 85, 31), 168, 160}, // 确认卦象
        {"1015", QRect(457, 415, 85, 31), 181, 180}, // 放弃
        {"1052", QRect(710, 519, 26, 25), 195, 194}, // hint
    };
    CUseFinishDlg page(app, &owner);
    // The page is shown and activated first, and the test stops if that fails.
    ASSERT_TRUE(ShowActive(&page));
    for (const Case &c : cases) {
        CPictureButton *button = Control(page, c.id);
        ASSERT_NE(button, nullptr) << c.id;
        EXPECT_EQ(button->geometry(), c.place) << c.id;
        EXPECT_TRUE(button->IsDrawTransparent()) << c.id;
        EXPECT_FALSE(button->IsDrawBorder()) << c.id;
        EXPECT_TRUE(ShowsFace(button, c.normal)) << c.id;
        resultpages::Hover(button, true);
        EXPECT_TRUE(ShowsFace(button, c.hovered)) << c.id;
        resultpages::Hover(button, false);
    }
}

TEST_F(CUseFinishDlgTest, ConfirmAsksForTheResultPageAfterItsHandler)
{
    CUseFinishDlg page(app, &owner);
    QTest::mouseClick(Control(page, "1027"), Qt::LeftButton);
    // Posted, not sent: the main window may only replace the page once the click is handled.
    EXPECT_TRUE(owner.m_requests.empty());
    // Confirm posts {14, 15}, which arrives only when owner delivers its posted events, and it
    // asks no question.
    EXPECT_EQ(owner.Delivered(), (std::vector<SwitchRecorder::Switch>{{14, 15}}));
    EXPECT_TRUE(services.m_questions.empty());
}

TEST_F(CUseFinishDlgTest, AbandonClosesThePageAreaUnlessCancelled)
{
    struct Case {
        int answer;
        std::vector<SwitchRecorder::Switch> switches;
    };
    // Answer 1 to the abandon question posts {14, 0}, and answer 2 posts nothing; each case gets
    // its own recorder so the requests do not mix.
    const Case cases[] = {{1, {{14, 0}}}, {2, {}}};
    for (const Case &c : cases) {
        SwitchRecorder recorder;
        services.m_questions.clear();
        services.m_answers = {c.answer};
        CUseFinishDlg page(app, &recorder);
        QTest::mouseClick(Control(page, "1015"), Qt::LeftButton);
        EXPECT_EQ(services.m_questions, std::vector<std::string>{"\r\n\r\n\r\n      您想放弃本次起卦吗？"});
        // An empty answer queue shows the abandon question consumed its scripted answer.
        EXPECT_TRUE(services.m_answers.empty()) << "a question, not a notice";
        EXPECT_EQ(recorder.Delivered(), c.switches) << "answer " << c.answer;
    }
    // The reading stays where it was.
    EXPECT_EQ(app.m_pZhuGua->GetGuaName(), "乾");
}

TEST_F(CUseFinishDlgTest, HintIsANoticeThatChangesNothing)
{
    const std::string hint = "\r\n 提示：\r\n\r\n    请确认您是在专一认真、心念集中的精神状态下起卦的，"
                             "如此得到的卦象才是准确有效的。如果这样，请点击【确认卦象】。\r\n"
                             "    否则，请点击【放弃】，然后重新起卦。";
    CUseFinishDlg page(app, &owner);
    services.m_answers = {2}; // a notice never takes an answer
    QTest::mouseClick(Control(page, "1052"), Qt::LeftButton);
    // Two clicks show the hint twice; the answer stays unused and no switch is requested.
    QTest::mouseClick(Control(page, "1052"), Qt::LeftButton);
    EXPECT_EQ(services.m_questions, (std::vector<std::string>{hint, hint}));
    EXPECT_EQ(services.m_answers.size(), 1u);
    EXPECT_TRUE(owner.Delivered().empty());
}

TEST_F(CUseFinishDlgTest, PaintsItsBackgroundFile)
{
    CUseFinishDlg page(app, &owner);
    // Four points spread from one corner to the other must match the background file.
    for (const QPoint p : {QPoint(5, 5), QPoint(400, 70), QPoint(700, 212), QPoint(800, 580)})
        EXPECT_TRUE(resultpages::PaintsBackground(&page, "use_finish.bmp", p)) << p.x() << "," << p.y();
}

} // namespace
