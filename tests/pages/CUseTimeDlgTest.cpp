#include "CUseTimeDlg.h"
#include "CPictureStatic.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "CSwitchPageEvent.h"
#include "TempFolder.h"
#include "SwitchRecorder.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

using namespace tanvel;

namespace {

class CUseTimeDlgTest : public testing::Test {
protected:
    CUseTimeDlgTest() : app(services, folder.path(), folder.file("tanvel.bak")), page(app, &owner)
    {
        app.SetTargetDate(COleDateTime(2011, 10, 4));
    }

    template <class T = QAbstractButton>
    T *Child(const char *name)
    {
        T *child = page.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    void Click(const char *name) { Child(name)->click(); }
    QString Clock() { return Child<QLineEdit>("1041")->text(); }
    void Finish()
    {
        for (int i = 0; i < 20 && page.IsBusy(); ++i)
            page.OnCastTick();
        ASSERT_FALSE(page.IsBusy());
    }
    void CastAt(const COleDateTime &finish)
    {
        Click("1000");
        ASSERT_TRUE(page.IsBusy());
        services.m_now = finish;
        Finish();
    }

    TempFolder folder;
    CScriptedServices services;
    CPredictApp app;
    SwitchRecorder owner;
    CUseTimeDlg page;
};

struct ClockCase {
    int hour, minute, second;
    const char *option; // "" none, "1046" stock code 600036, "1045" market
    int upper, lower, line;
    const char *clock;
    const char *combination;
};

void PrintTo(const ClockCase &c, std::ostream *os)
{
    *os << c.clock << (*c.option ? " with option " : "") << c.option;
}

// Target date 2011-10-04: the market way adds 2025; stock code 600036 adds 15.
const ClockCase kClockCases[] = {
    {0, 0, 0, "", 8, 8, 6, "0:0:0", "无"},
    {9, 5, 7, "", 1, 4, 3, "9:5:7", "无"},
    {9, 5, 7, "1046", 7, 5, 6, "9:5:7", "股票代码：600036"},
    {9, 5, 7, "1045", 1, 5, 6, "9:5:7", "股市行情"},
    {14, 30, 0, "", 6, 6, 2, "14:30:0", "无"},
    {23, 59, 59, "", 7, 6, 3, "23:59:59", "无"},
    {10, 25, 47, "", 2, 8, 4, "10:25:47", "无"},
    {10, 25, 47, "1046", 7, 2, 1, "10:25:47", "股票代码：600036"},
    {10, 25, 47, "1045", 1, 2, 1, "10:25:47", "股市行情"},
    {10, 0, 1, "", 2, 1, 5, "10:0:1", "无"},
};

class TimeCastTest : public CUseTimeDlgTest, public testing::WithParamInterface<ClockCase> {};

TEST_P(TimeCastTest, ClockAtTheFinishGivesTheCast)
{
    const ClockCase &c = GetParam();
    if (*c.option)
        Click(c.option);
    if (std::string(c.option) == "1046")
        Child<QLineEdit>("1047")->setText("600036");
    CastAt(COleDateTime(2011, 10, 3, c.hour, c.minute, c.second));

    EXPECT_EQ(Clock(), QString::fromLatin1(c.clock));
    const HistoryRecord &r = app.m_current;
    EXPECT_EQ(r.m_top_gua, c.upper);
    EXPECT_EQ(r.m_bottom_gua, c.lower);
    EXPECT_EQ(r.m_change_yao, c.line);
    EXPECT_EQ(r.make_gua_way, "时间起卦法");
    EXPECT_EQ(r.peihe_way, c.combination);
    EXPECT_EQ(Child<QLabel>("1043")->text().toStdString(), r.zhu_gua);
}

INSTANTIATE_TEST_SUITE_P(Clocks, TimeCastTest, testing::ValuesIn(kClockCases),
                         [](const auto &info) { return std::to_string(info.index); });

TEST_F(CUseTimeDlgTest, ClockIsReadWhenTheAnimationEnds)
{
    services.m_now = COleDateTime(2011, 10, 3, 9, 59, 59);
    CastAt(COleDateTime(2011, 10, 3, 10, 0, 1));
    EXPECT_EQ(Clock(), QStringLiteral("10:0:1"));
    EXPECT_EQ(page.GetTopGua(), 2);
    EXPECT_EQ(page.GetBottomGua(), 1);
    EXPECT_EQ(page.GetChangeYao(), 5);
}

TEST_F(CUseTimeDlgTest, ClockBoxIsEmptiedByACastStartAndAnOptionClick)
{
    EXPECT_TRUE(Clock().isEmpty());
    CastAt(COleDateTime(2011, 10, 3, 9, 5, 7));
    ASSERT_EQ(Clock(), QStringLiteral("9:5:7"));

    // A second cast starts at once, without a question.
    Click("1000");
    EXPECT_TRUE(page.IsBusy());
    EXPECT_TRUE(Clock().isEmpty());
    EXPECT_TRUE(services.m_questions.empty());
    Finish();
    ASSERT_FALSE(Clock().isEmpty());

    services.m_answers = {2};
    Click("1045");
    EXPECT_FALSE(Clock().isEmpty());
    Click("1045");
    EXPECT_TRUE(Clock().isEmpty());
    EXPECT_FALSE(page.HasResult());
}

TEST_F(CUseTimeDlgTest, AdviceAndHelpTexts)
{
    Click("1050");
    Click("1048");
    ASSERT_EQ(services.m_questions.size(), 2u);
    EXPECT_EQ(services.m_questions[0], "\r\n\r\n  请端正坐姿，排除杂念，心中只想股票之事。\r\n\r\n  当感觉心澄意净之时，立即点击【起卦】。"
                                       "\r\n\r\n  关于起卦的原则，可以参考帮助文档。");
    EXPECT_EQ(services.m_questions[1].rfind("\r\n    当前起卦方法是按时间起卦法。\r\n", 0), 0u);
}

TEST_F(CUseTimeDlgTest, RequestsCarryTheTimeStep)
{
    CastAt(COleDateTime(2011, 10, 3, 9, 5, 7));
    Click("1039");
    QCoreApplication::sendPostedEvents(&owner);
    EXPECT_EQ(owner.m_requests, (std::vector<std::pair<int, int>>{{kStepTime, kStepConfirm}}));
}

} // namespace
