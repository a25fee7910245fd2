#include "CUseNumDlg.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "CSwitchPageEvent.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "SwitchRecorder.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace tanvel;

namespace {

// The clock's seconds since 1970 seed the draw: with the machine in UTC, the local times below are
// the seeds themselves.
class UtcZone {
public:
    UtcZone() { ::tzset(); }

private:
    // Members end in reverse: the zone is read again after the variable is put back.
    struct ReadAtEnd {
        ~ReadAtEnd() { ::tzset(); }
    } m_read_at_end;
    // The POSIX form, which Windows' C library reads too.
    ScopedEnv m_zone{"TZ", "UTC0"};
};

const char *const kBoxes[] = {"1050", "1052", "1053", "1054", "1055", "1056"};

class CUseNumDlgTest : public testing::Test {
protected:
    CUseNumDlgTest() : app(services, folder.path(), folder.file("tanvel.bak")), page(app, &owner)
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
    std::string Shown()
    {
        std::string digits;
        for (const char *box : kBoxes)
            digits += Child<QLineEdit>(box)->text().toStdString();
        return digits;
    }
    void CastAt(const COleDateTime &finish)
    {
        Click("1000");
        ASSERT_TRUE(page.IsBusy());
        services.m_now = finish;
        for (int i = 0; i < 20 && page.IsBusy(); ++i)
            page.OnCastTick();
        ASSERT_FALSE(page.IsBusy());
    }

    UtcZone zone;
    TempFolder folder;
    CScriptedServices services;
    CPredictApp app;
    SwitchRecorder owner;
    CUseNumDlg page;
};

struct DrawCase {
    COleDateTime finish; // UTC, so its seconds since 1970 are the seed
    const char *option;  // "" none, "1046" stock code 600036, "1045" market (2011-10-04)
    const char *digits;
    int upper, lower, line;
};

void PrintTo(const DrawCase &c, std::ostream *os)
{
    *os << c.digits << (*c.option ? " with option " : "") << c.option;
}

const DrawCase kDrawCases[] = {
    {{2011, 10, 4, 8, 0, 0}, "", "808371", 8, 3, 3}, // seed 1317715200, r0 9658
    {{2011, 10, 4, 8, 0, 0}, "1046", "808371", 7, 3, 6},
    {{2011, 10, 4, 8, 0, 0}, "1045", "808371", 1, 3, 6},
    {{2011, 10, 4, 8, 0, 1}, "", "124812", 7, 3, 6}, // seed 1317715201, r0 9661
    {{2011, 10, 4, 8, 0, 1}, "1046", "124812", 7, 2, 3},
    {{2011, 10, 4, 8, 0, 1}, "1045", "124812", 1, 2, 3},
    {{1970, 1, 1, 0, 0, 0}, "", "801729", 1, 2, 3}, // seed 0, r0 38
    {{1970, 1, 1, 0, 0, 0}, "1046", "801729", 7, 3, 6},
    {{1970, 1, 1, 0, 0, 0}, "1045", "801729", 1, 3, 6},
    {{2050, 3, 1, 13, 4, 1}, "", "032760", 5, 5, 6}, // seed 2529752641, r0 32760
};

class NumberCastTest : public CUseNumDlgTest, public testing::WithParamInterface<DrawCase> {};

TEST_P(NumberCastTest, DigitsOfTheSecondGiveTheCast)
{
    const DrawCase &c = GetParam();
    if (*c.option)
        Click(c.option);
    if (std::string(c.option) == "1046")
        Child<QLineEdit>("1047")->setText("600036");
    CastAt(c.finish);

    EXPECT_EQ(Shown(), c.digits);
    const HistoryRecord &r = app.m_current;
    EXPECT_EQ(r.m_top_gua, c.upper);
    EXPECT_EQ(r.m_bottom_gua, c.lower);
    EXPECT_EQ(r.m_change_yao, c.line);
    EXPECT_EQ(r.make_gua_way, "数字起卦法");
}

INSTANTIATE_TEST_SUITE_P(Seeds, NumberCastTest, testing::ValuesIn(kDrawCases),
                         [](const auto &info) { return std::to_string(info.index); });

TEST_F(CUseNumDlgTest, DigitsStayUntilTheNextDraw)
{
    EXPECT_EQ(Shown(), "000000");
    CastAt(COleDateTime(2011, 10, 4, 8, 0, 0));
    ASSERT_EQ(Shown(), "808371");

    // A new cast starts without a question; the old digits show until its end.
    Click("1000");
    EXPECT_TRUE(services.m_questions.empty());
    page.OnCastTick();
    EXPECT_EQ(Shown(), "808371");
    services.m_now = COleDateTime(2011, 10, 4, 8, 0, 1);
    for (int i = 0; i < 20 && page.IsBusy(); ++i)
        page.OnCastTick();
    EXPECT_EQ(Shown(), "124812");

    // An option click that clears the result leaves them too.
    Click("1046");
    EXPECT_FALSE(page.HasResult());
    EXPECT_EQ(Shown(), "124812");
}

TEST_F(CUseNumDlgTest, AdviceAndHelpTexts)
{
    Click("1112");
    Click("1049");
    ASSERT_EQ(services.m_questions.size(), 2u);
    EXPECT_EQ(services.m_questions[0], "\r\n\r\n  请端正坐姿，排除杂念，心中只想股票之事。\r\n\r\n  当感觉心澄意净之时，立即点击【起卦】。"
                                       "\r\n\r\n  关于起卦的原则，可以参考帮助文档。");
    EXPECT_EQ(services.m_questions[1].rfind("\r\n    当前起卦方法是按数字起卦法。\r\n", 0), 0u);
}

TEST_F(CUseNumDlgTest, RequestsCarryTheNumberStep)
{
    CastAt(COleDateTime(2011, 10, 4, 8, 0, 0));
    Click("1039");
    Click("1015"); // a result is shown: asked, and OK
    QCoreApplication::sendPostedEvents(&owner);
    EXPECT_EQ(owner.m_requests,
              (std::vector<std::pair<int, int>>{{kStepNumber, kStepConfirm}, {kStepNumber, kStepNone}}));
}

} // namespace
