// The method choice page: its controls, choosing a method, Next and Back as posted page-switch
// requests, the notices, and the animation whose frame counter outlives the page.

#include "BitmapResource.h"
#include "CPictureStatic.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "CStartDlg.h"
#include "CSwitchPageEvent.h"
#include "TempFolder.h"
#include "SwitchRecorder.h"
#include "ShowsFace.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace tanvel;

namespace {

using Texts = std::vector<std::string>;
using Posts = std::vector<std::pair<int, int>>;

// Each test gets a shown page whose owner records the page-switch requests posted to it.
class CStartDlgTest : public testing::Test {
protected:
    // owner is declared before page because the page takes its address; showing the page starts
    // its animation timer.
    CStartDlgTest() : app(services, folder.path(), backup.file("tanvel.bak")), page(app, &owner)
    {
        page.show();
    }

    void Click(const char *id)
    {
        auto *b = page.findChild<QPushButton *>(id);
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    // The requests, once the event loop has delivered them.
    Posts Delivered()
    {
        // Only events posted to owner are delivered; m_requests then holds each request as a pair
        // of numbers.
        QCoreApplication::sendPostedEvents(&owner);
        return owner.m_requests;
    }
    // The method buttons showing the chosen face, as "1049" … "1051"; the rest must show the other.
    std::string Chosen()
    {
        std::string chosen;
        for (const char *id : {"1049", "1050", "1051"}) {
            auto *b = page.findChild<QWidget *>(id);
            // Face 155 marks a chosen button; any other button must show 172, or the test fails.
            if (ShowsFace(b, 155))
                chosen += id;
            else
                EXPECT_TRUE(ShowsFace(b, 172)) << id;
        }
        return chosen;
    }

    TempFolder folder;
    TempFolder backup;
    CScriptedServices services;
    CPredictApp app;
    SwitchRecorder owner;
    CStartDlg page;
};

TEST_F(CStartDlgTest, StartsWithNoMethodAndItsControlsInPlace)
{
    EXPECT_EQ(page.size(), QSize(810, 590));
    EXPECT_EQ(page.m_pOwner, &owner);
    EXPECT_EQ(page.m_method, 0);
    EXPECT_EQ(Chosen(), "");
    const struct {
        const char *id;
        QRect place;
    } controls[] = {
        {"1049", {182, 360, 18, 18}}, {"1050", {182, 390, 18, 18}},   {"1051", {182, 422, 18, 18}},
        {"1052", {363, 356, 26, 25}}, {"1053", {363, 388, 26, 25}},   {"1054", {363, 420, 26, 25}},
        {"1055", {575, 356, 26, 25}}, {"1011", {253, 495, 85, 31}},   {"1012", {424, 495, 85, 31}},
        {"1013", {274, 81, 204, 204}},
    };
    for (const auto &c : controls) {
        auto *w = page.findChild<QWidget *>(c.id);
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_EQ(w->geometry(), c.place) << c.id;
    }
    // The animation timer runs from the start with a 100 ms interval.
    ASSERT_NE(page.animationTimer(), nullptr);
    EXPECT_TRUE(page.animationTimer()->isActive());
    EXPECT_EQ(page.animationTimer()->interval(), 100);
}

// clicks are the method buttons pressed in order; method and shown are the expected choice and the
// one button showing it.
struct ChoiceCase {
    std::vector<const char *> clicks;
    int method;
    const char *shown;
};

void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    for (const char *id : c.clicks)
        *os << id << ' ';
}

class CStartDlgChoice : public CStartDlgTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(CStartDlgChoice, KeepsTheLastChoiceAndNextAsksForItsPage)
{
    const ChoiceCase c = GetParam();
    for (const char *id : c.clicks)
        Click(id);
    EXPECT_EQ(page.m_method, c.method);
    EXPECT_EQ(Chosen(), c.shown);

    Click("1011");
    // The request reaches owner only once posted events are delivered, and it carries the chosen
    // method as its second value.
    EXPECT_TRUE(owner.m_requests.empty()) << "posted, not sent";
    EXPECT_EQ(Delivered(), (Posts{{10, c.method}}));
    EXPECT_TRUE(services.m_questions.empty());
}

// The last click wins: 1051 then 1049 gives method 1, and the buttons 1049, 1050 and 1051 map to
// methods 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Clicks, CStartDlgChoice,
                         testing::Values(ChoiceCase{{"1049"}, 1, "1049"}, ChoiceCase{{"1050"}, 2, "1050"},
                                         ChoiceCase{{"1051"}, 3, "1051"},
                                         ChoiceCase{{"1049", "1049"}, 1, "1049"},
                                         ChoiceCase{{"1051", "1049"}, 1, "1049"},
                                         ChoiceCase{{"1049", "1050", "1051", "1050"}, 2, "1050"}));

TEST_F(CStartDlgTest, NextWithoutAMethodOnlyShowsANotice)
{
    services.m_answers = {2}; // a notice has no Cancel, so it never takes this answer
    Click("1011");
    EXPECT_EQ(services.m_questions, Texts{"\r\n\r\n\r\n\r\n          请先选择一种起卦方式。"});
    // The unused answer shows that the notice asked for no choice, and no request is posted.
    EXPECT_EQ(services.m_answers.size(), 1u);
    EXPECT_EQ(Delivered(), Posts{});
    EXPECT_EQ(page.m_method, 0);
}

TEST_F(CStartDlgTest, BackClosesThePageAreaWhateverWasChosen)
{
    // Back posts {10, 0} both before and after a method is chosen, and the two queued requests
    // arrive in order.
    Click("1012");
    Click("1050");
    Click("1012");
    EXPECT_EQ(Delivered(), (Posts{{10, 0}, {10, 0}}));
}

TEST_F(CStartDlgTest, InformationButtonsShowTheirNotices)
{
    const struct {
        const char *id;
        const char *text;
    } cases[] = {
        {"1052", "\r\n 【时间起卦法】\r\n\r\n    是一种比较常用的周易起卦方法。\r\n"
                 "    方法是：当用户在排除杂念，心中只想所测之事，达到意念集中的时候，点击起卦，"
                 "以这一瞬间的时间作为起卦依据。"},
        {"1053", "\r\n 【数字起卦法】\r\n\r\n    是一种比较常用的周易起卦方法。\r\n"
                 "    方法是：当用户在排除杂念，心中只想所测之事，达到意念集中的时候，点击起卦，"
                 "在这一瞬间电脑系统会生成一串数字，以这一串数字作为起卦依据。"},
        {"1054", "\r\n 【测字起卦法】\r\n\r\n    是一种比较常用，也是一种比较传统的周易起卦方法。\r\n"
                 "    方法是：当用户在排除杂念，心中只想所测之事，达到意念集中的时候，依靠自己的直觉选择两个汉字，"
                 "根据这两个汉字的繁体笔划及五行属性来起卦。"},
        {"1055", "\r\n 提示：\r\n\r\n    三种起卦方法本身没有好坏之分。\r\n"
                 "    但对特定的用户来说，有可能某一种起卦法最适合他。\r\n"
                 "    您可以通过多次使用再进行比较，以确定一种最适合自己的起卦法。"},
    };
    for (const auto &c : cases) {
        services.m_questions.clear();
        services.m_answers = {2};
        Click(c.id);
        EXPECT_EQ(services.m_questions, Texts{c.text}) << c.id;
        EXPECT_EQ(services.m_answers.size(), 1u) << c.id;
    }
    // None of the four notices changes the method or posts a request.
    EXPECT_EQ(page.m_method, 0);
    EXPECT_EQ(Delivered(), Posts{});
}

TEST_F(CStartDlgTest, TheAnimationWrapsAndANewPageGoesOnWhereTheLastStopped)
{
    // m_frame is static; starting at 23, each tick shows the current frame file and then advances,
    // so after 24 it wraps back to 1.
    CStartDlg::m_frame = 23;
    auto *picture = page.findChild<CPictureStatic *>("1013");
    ASSERT_NE(picture, nullptr);
    for (const char *frame : {"23.bmp", "24.bmp", "1.bmp", "2.bmp"}) {
        page.OnAnimationTimer();
        EXPECT_EQ(picture->GetMode(), CPictureStatic::Mode::File);
        EXPECT_EQ(picture->GetFileName(), frame);
    }

    // A page built after the first one stopped at 2.bmp goes on with 3.bmp, because the counter is
    // shared.
    CStartDlg next(app, &owner);
    auto *nextPicture = next.findChild<CPictureStatic *>("1013");
    next.OnAnimationTimer();
    EXPECT_EQ(nextPicture->GetFileName(), "3.bmp");
    // The frame file is what the picture shows.
    const QImage shown = nextPicture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage file = QImage("3.bmp").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(file.isNull()) << "the frame files lie beside the tests";
    EXPECT_EQ(shown, file.copy(0, 0, 204, 204));
}

TEST_F(CStartDlgTest, TheTimerTurnsTheAnimation)
{
    auto *picture = page.findChild<CPictureStatic *>("1013");
    EXPECT_EQ(picture->GetMode(), CPictureStatic::Mode::None);
    // QTRY_VERIFY spins the event loop until the real timer ticks or the wait runs out; before the
    // first tick the picture shows no mode.
    QTRY_VERIFY(picture->GetMode() == CPictureStatic::Mode::File);
}

} // namespace
