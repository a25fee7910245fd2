/*
 * Drives a casting page through a probe subclass whose act returns fixed numbers, so each combined
 * result can be checked exactly. The fixture fixes the target date, resets the probe kind's static
 * counters and makes a page whose owner records posted step-switch requests. Timers are never
 * waited on: tests call the tick handlers directly for the idle animation, the cast animation that
 * ends a cast and hands the record to the app, the market option's online check and the watch on
 * the stock-code box. The tests cover how options exclude each other, ask before dropping a
 * result, refuse or change a cast, and how counters outlive a page.
 */
#include "CCastingPage.h"
#include "CPictureStatic.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "CSwitchPageEvent.h"
#include "TempFolder.h"
#include "SwitchRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <utility>
#include <vector>

using namespace tanvel;

namespace {

// Prompts the page puts to the services' question box; the leading line breaks and spaces are part
// of the compared text.
const std::string kRecast = "\r\n\r\n\r\n            您想重新起卦吗？";
const std::string kAbandon = "\r\n\r\n\r\n            您想放弃本次起卦吗？";
const std::string kNotSix = "\r\n\r\n    股票代码必须是六位，请重新输入。";
const std::string kTooLong = "\r\n\r\n\r\n         股票代码不能超出六位数字！";
const std::string kOffline = "\r\n\r\n\r\n        请先连接上互联网！";

// A method page whose act yields numbers the test chooses; Kind gives each instantiation its own
// counters, as each real page class has.
template <int Kind>
class ProbePage : public CCastingPage {
public:
    // Passes the time step, a picture, a rectangle and this kind's shared counters to the base
    // page.
    ProbePage(CPredictApp &app, QObject *owner)
        : CCastingPage(app, owner, kStepTime, QStringLiteral("use_time.bmp"), QRect(235, 319, 85, 31), Counters(),
                       nullptr)
    {
    }
    // A function-local static gives one set of counters per Kind that lasts the whole run, so
    // every test must reset it before using it.
    static CastingCounters &Counters()
    {
        static CastingCounters counters;
        return counters;
    }
    // Exposes the protected start; false means the start was refused or ignored.
    bool Cast() { return StartCast(); }

    CastNumbers m_numbers{10, 72}; // 10:25:47 by the clock
    int m_prepared = 0;
    int m_cleared = 0;

protected:
    CastNumbers TakeNumbers() override { return m_numbers; }
    std::string MethodText() const override { return "时间起卦法"; }
    QString MethodName() const override { return QStringLiteral("时间起卦法"); }
    // Both hooks only count calls, so tests see whether a cast got past its checks and whether a
    // result was cleared.
    void PrepareCast() override { ++m_prepared; }
    void ClearOwnResult() override { ++m_cleared; }
};

using Probe = ProbePage<1>;

class CCastingPageTest : public testing::Test {
protected:
    // The date is fixed so the record's date can be compared, and the counters are reset before
    // the page exists so no earlier test's frames or ticks leak in.
    CCastingPageTest() : app(services, folder.path(), folder.file("tanvel.bak"))
    {
        app.SetTargetDate(COleDateTime(2011, 10, 4));
        Probe::Counters() = CastingCounters{};
        page = std::make_unique<Probe>(app, &owner);
    }

    // A missing child records a test failure but still returns null.
    template <class T = QAbstractButton>
    T *Child(const char *name) const
    {
        T *child = page->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    void Click(const char *name) { Child(name)->click(); }

    // Runs the casting animation to its end.
    static void Finish(CCastingPage &p)
    {
        // A cast from fresh counters takes 19 ticks, so 20 is enough; if the loop runs out the
        // assert reports a cast that never ends.
        for (int i = 0; i < 20 && p.IsBusy(); ++i)
            p.OnCastTick();
        ASSERT_FALSE(p.IsBusy());
    }
    void CastAndFinish()
    {
        ASSERT_TRUE(page->Cast());
        Finish(*page);
    }
    void SwitchStockCode(const QString &code)
    {
        Click("1046");
        Child<QLineEdit>("1047")->setText(code);
    }
    QString PictureFile(const char *name) const { return Child<CPictureStatic>(name)->GetFileName(); }
    // Switch requests arrive as posted events, so they are delivered before the recorder is read.
    std::vector<std::pair<int, int>> Requests()
    {
        QCoreApplication::sendPostedEvents(&owner);
        return owner.m_requests;
    }

    TempFolder folder;
    CScriptedServices services;
    CPredictApp app;
    SwitchRecorder owner;
    std::unique_ptr<Probe> page;
};

// One way of combining: the option and code to set, then the expected upper, lower and moving
// line, the picture files and texts shown, and the record's combination text.
struct WayCase {
    const char *name;
    const char *option; // "" none, else the option to click
    const char *code;
    int upper, lower, line;
    const char *top, *bottom, *yao, *combination;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const WayCase &c, std::ostream *os)
{
    *os << c.name;
}

// P = 10, Q = 72 (10:25:47); target date 2011-10-04.
const WayCase kWayCases[] = {
    {"none", "", "", 2, 8, 4, "兑.bmp", "坤.bmp", "四爻动", "无"},
    {"stock code", "1046", "600036", 7, 2, 1, "艮.bmp", "兑.bmp", "初爻动", "股票代码：600036"},
    {"stock code 000000", "1046", "000000", 8, 2, 4, "坤.bmp", "兑.bmp", "四爻动", "股票代码：000000"},
    {"market", "1045", "", 1, 2, 1, "乾.bmp", "兑.bmp", "初爻动", "股市行情"},
};

class CastingWayTest : public CCastingPageTest, public testing::WithParamInterface<WayCase> {};

TEST_P(CastingWayTest, CastIsCombinedAndHandedOver)
{
    const WayCase &c = GetParam();
    // An empty option or code string means no click or no text.
    if (*c.option)
        Click(c.option);
    if (*c.code)
        Child<QLineEdit>("1047")->setText(QString::fromUtf8(c.code));
    CastAndFinish();

    EXPECT_EQ(page->GetTopGua(), c.upper);
    EXPECT_EQ(page->GetBottomGua(), c.lower);
    EXPECT_EQ(page->GetChangeYao(), c.line);
    // The finished cast goes into the app's current record, which must agree with the page's own
    // getters.
    const HistoryRecord &r = app.m_current;
    EXPECT_EQ(r.m_top_gua, c.upper);
    EXPECT_EQ(r.m_bottom_gua, c.lower);
    EXPECT_EQ(r.m_change_yao, c.line);
    EXPECT_EQ(r.make_gua_way, "时间起卦法");
    EXPECT_EQ(r.peihe_way, c.combination);
    EXPECT_EQ(r.obj_date, COleDateTime(2011, 10, 4));

    EXPECT_FALSE(r.zhu_gua.empty());
    EXPECT_EQ(Child<QLabel>("1043")->text().toStdString(), r.zhu_gua);
    EXPECT_EQ(Child<QLabel>("1044")->text(), QString::fromUtf8(c.yao));
    EXPECT_EQ(PictureFile("1017"), QString::fromUtf8(c.top));
    EXPECT_EQ(PictureFile("1018"), QString::fromUtf8(c.bottom));
    // The button appears only while there is a result.
    EXPECT_FALSE(Child("1039")->isHidden());
    // When a cast ends the idle animation restarts and the cast timer stops.
    EXPECT_TRUE(page->IdleTimer().isActive());
    EXPECT_FALSE(page->CastTimer().isActive());
}

// Cases are named by index because their names contain spaces, which gtest does not accept in test
// names.
INSTANTIATE_TEST_SUITE_P(Ways, CastingWayTest, testing::ValuesIn(kWayCases),
                         [](const auto &info) { return std::to_string(info.index); });

TEST_F(CCastingPageTest, CastStartClearsTheDisplayAndSwitchesTheAnimation)
{
    CastAndFinish();
    ASSERT_TRUE(page->Cast());
    EXPECT_TRUE(page->IsBusy());
    EXPECT_EQ(page->m_prepared, 2);
    EXPECT_TRUE(Child<QLabel>("1043")->text().isEmpty());
    EXPECT_TRUE(Child<QLabel>("1044")->text().isEmpty());
    EXPECT_EQ(PictureFile("1017"), QStringLiteral("八卦空白.bmp"));
    EXPECT_EQ(PictureFile("1018"), QStringLiteral("八卦空白.bmp"));
    EXPECT_TRUE(Child("1039")->isHidden());
    EXPECT_FALSE(page->IdleTimer().isActive());
    EXPECT_TRUE(page->CastTimer().isActive());
    EXPECT_EQ(page->CastTimer().interval(), 100);
    // A new cast leaves the last result in place until it ends.
    EXPECT_EQ(page->GetTopGua(), 2);
    // A second start while casting is ignored.
    EXPECT_FALSE(page->Cast());
    EXPECT_EQ(page->m_prepared, 2);
}

TEST_F(CCastingPageTest, AnimationsStepThroughTheirPictures)
{
    // The idle picture cycles 1 to 24; tick 25 gives (25 - 1) % 24 + 1 = 1, back to the first.
    for (int tick = 1; tick <= 25; ++tick) {
        page->OnIdleTick();
        const int shown = (tick - 1) % 24 + 1;
        ASSERT_EQ(Child<CPictureStatic>("1079")->GetFileName(), QStringLiteral("%1.bmp").arg(shown)) << tick;
    }

    ASSERT_TRUE(page->Cast());
    // The cast pictures cycle 0 to 5, three rounds in 18 ticks, and the page stays busy all the
    // while.
    for (int tick = 1; tick <= 18; ++tick) {
        page->OnCastTick();
        ASSERT_TRUE(page->IsBusy()) << tick;
        ASSERT_EQ(Child<CPictureStatic>("1079")->GetFileName(),
                  QStringLiteral("taiji_bagua%1.bmp").arg((tick - 1) % 6))
            << tick;
    }
    page->OnCastTick(); // the 19th picture ends the cast
    EXPECT_FALSE(page->IsBusy());
    EXPECT_EQ(page->GetTopGua(), 2);
    // After a cast ends the frame counter is back at 0 and the tick counter at 1.
    EXPECT_EQ(page->GetCounters().cast_frame, 0);
    EXPECT_EQ(page->GetCounters().cast_tick, 1);
}

TEST_F(CCastingPageTest, CountersOutliveThePageButNotItsKind)
{
    // The other kind's counters are static too and are reset here before anyone uses them.
    ProbePage<2>::Counters() = CastingCounters{};
    for (int i = 0; i < 3; ++i)
        page->OnIdleTick();
    ASSERT_TRUE(page->Cast());
    for (int i = 0; i < 5; ++i)
        page->OnCastTick();
    // Three idle ticks and five cast ticks stay in the shared counters after the page is gone.
    page.reset(); // abandoned in the middle of a cast

    Probe next(app, &owner);
    // Three idle ticks move the next frame to 4, so the new page goes on from there.
    EXPECT_EQ(next.GetCounters().idle_frame, 4);
    next.OnIdleTick();
    EXPECT_EQ(next.findChild<CPictureStatic *>("1079")->GetFileName(), QStringLiteral("4.bmp"));
    // The tick counter went on from where the abandoned cast left it: 14 more ticks end this one.
    ASSERT_TRUE(next.Cast());
    // Five earlier ticks plus these 14 make the 19 a full cast needs.
    for (int i = 0; i < 13; ++i)
        next.OnCastTick();
    EXPECT_TRUE(next.IsBusy());
    next.OnCastTick();
    EXPECT_FALSE(next.IsBusy());

    // A second kind has counters of its own, untouched by the probe's.
    ProbePage<2> other(app, &owner);
    EXPECT_EQ(other.GetCounters().idle_frame, 1);
    EXPECT_EQ(other.GetCounters().cast_tick, 1);
}

TEST_F(CCastingPageTest, StockCodeOfOtherThanSixDigitsRefusesTheCast)
{
    // Empty, five and seven digits all get the same question, and PrepareCast is never reached.
    for (const char *code : {"", "60003", "6000361"}) {
        services.m_questions.clear();
        // Clicking the option while it is on would switch it off, so it is clicked only when off.
        if (page->GetPeiheWay() != CCastingPage::kWayStockCode)
            Click("1046");
        Child<QLineEdit>("1047")->setText(QString::fromLatin1(code));
        EXPECT_FALSE(page->Cast()) << code;
        EXPECT_EQ(services.m_questions, std::vector<std::string>{kNotSix}) << code;
        EXPECT_FALSE(page->IsBusy());
        EXPECT_FALSE(page->CastTimer().isActive());
        EXPECT_TRUE(page->IdleTimer().isActive());
        EXPECT_EQ(page->m_prepared, 0);
    }
    // The check looks at the stock-code way only.
    Click("1046");
    // With the option switched off the same bad code no longer matters.
    EXPECT_TRUE(page->Cast());
}

TEST_F(CCastingPageTest, OptionClickAfterAResultAsksFirst)
{
    for (const char *option : {"1046", "1045"}) {
        SCOPED_TRACE(option);
        // A fresh page each round, so each starts from no result and no option.
        page = std::make_unique<Probe>(app, &owner);
        CastAndFinish();
        const QString name = Child<QLabel>("1043")->text();

        // Cancel: nothing changes.
        services.m_questions.clear();
        // Answers are used in order: 2 cancels the question and 1 accepts it.
        services.m_answers = {2};
        Click(option);
        EXPECT_EQ(services.m_questions, std::vector<std::string>{kRecast});
        EXPECT_EQ(page->GetPeiheWay(), CCastingPage::kWayNone);
        EXPECT_EQ(page->GetTopGua(), 2);
        EXPECT_EQ(Child<QLabel>("1043")->text(), name);
        EXPECT_EQ(PictureFile("1017"), QStringLiteral("兑.bmp"));
        EXPECT_FALSE(Child("1039")->isHidden());
        EXPECT_EQ(page->m_cleared, 0);

        // OK: the result goes and the option switches on.
        services.m_answers = {1};
        Click(option);
        // The stock-code option gives way 1, the market option way 2.
        EXPECT_EQ(page->GetPeiheWay(), std::string(option) == "1046" ? 1 : 2);
        EXPECT_FALSE(page->HasResult());
        EXPECT_TRUE(Child<QLabel>("1043")->text().isEmpty());
        EXPECT_TRUE(Child<QLabel>("1044")->text().isEmpty());
        EXPECT_EQ(PictureFile("1017"), QStringLiteral("八卦空白.bmp"));
        EXPECT_EQ(PictureFile("1018"), QStringLiteral("八卦空白.bmp"));
        EXPECT_TRUE(Child("1039")->isHidden());
        EXPECT_EQ(page->m_cleared, 1);

        // Without a result nothing is asked.
        services.m_questions.clear();
        // A second click on the same option switches it off again.
        Click(option);
        EXPECT_TRUE(services.m_questions.empty());
        EXPECT_EQ(page->GetPeiheWay(), CCastingPage::kWayNone);
    }
}

TEST_F(CCastingPageTest, OptionsAreIgnoredWhileCasting)
{
    ASSERT_TRUE(page->Cast());
    Click("1046");
    Click("1045");
    EXPECT_EQ(page->GetPeiheWay(), CCastingPage::kWayNone);
    // Not even the market option's online check starts.
    EXPECT_FALSE(page->OnlineTimer().isActive());
    EXPECT_EQ(page->m_cleared, 0);
    EXPECT_TRUE(services.m_questions.empty());
}

TEST_F(CCastingPageTest, OptionsExcludeEachOther)
{
    auto *edit = Child<QLineEdit>("1047");
    EXPECT_TRUE(edit->isHidden());
    // The code box is shown only while the stock-code way is on.
    SwitchStockCode("600036");
    EXPECT_EQ(page->GetPeiheWay(), CCastingPage::kWayStockCode);
    EXPECT_FALSE(edit->isHidden());

    Click("1045");
    EXPECT_EQ(page->GetPeiheWay(), CCastingPage::kWayMarket);
    EXPECT_TRUE(edit->isHidden());

    Click("1046");
    EXPECT_EQ(page->GetPeiheWay(), CCastingPage::kWayStockCode);
    EXPECT_FALSE(edit->isHidden());

    Click("1046");
    EXPECT_EQ(page->GetPeiheWay(), CCastingPage::kWayNone);
    EXPECT_TRUE(edit->isHidden());
    EXPECT_EQ(edit->text(), QStringLiteral("600036")); // kept for the next time
}

TEST_F(CCastingPageTest, MarketOptionOfflineSwitchesItselfOff)
{
    // Offline, the check still starts and reports only on its first tick.
    services.m_online = false;
    Click("1045");
    auto *status = Child<QLabel>("1096");
    EXPECT_EQ(status->text(), QStringLiteral("正在连接到服务网站..."));
    EXPECT_TRUE(page->OnlineTimer().isActive());
    EXPECT_EQ(page->OnlineTimer().interval(), 800);
    EXPECT_TRUE(services.m_questions.empty());

    page->OnOnlineTick();
    EXPECT_EQ(services.m_questions, std::vector<std::string>{kOffline});
    EXPECT_EQ(page->GetPeiheWay(), CCastingPage::kWayNone);
    EXPECT_TRUE(status->text().isEmpty());
    EXPECT_FALSE(page->OnlineTimer().isActive());
}

TEST_F(CCastingPageTest, MarketStatusRunsToItsEnd)
{
    Click("1045");
    auto *status = Child<QLabel>("1096");
    // The status stays for three ticks and the fourth clears it; switching the option off after
    // the first does not cut the run short.
    for (int tick = 1; tick <= 3; ++tick) {
        page->OnOnlineTick();
        EXPECT_EQ(status->text(), QStringLiteral("已取得股市行情数据。")) << tick;
        EXPECT_TRUE(page->OnlineTimer().isActive()) << tick;
        if (tick == 1)
            Click("1045"); // switched off: the check goes on all the same
    }
    page->OnOnlineTick();
    EXPECT_TRUE(status->text().isEmpty());
    EXPECT_FALSE(page->OnlineTimer().isActive());
    // One finished status run is counted.
    EXPECT_EQ(page->GetCounters().market_status, 1);
    EXPECT_EQ(page->GetPeiheWay(), CCastingPage::kWayNone);
    EXPECT_TRUE(services.m_questions.empty());
}

TEST_F(CCastingPageTest, GoingOfflineDuringACastFinishesItWithoutCombination)
{
    Click("1045");
    ASSERT_TRUE(page->Cast());
    // Going offline after the start drops the market combination, so the result is the plain 2, 8,
    // 4.
    services.m_online = false;
    page->OnOnlineTick();
    Finish(*page);
    EXPECT_EQ(app.m_current.peihe_way, "无");
    EXPECT_EQ(page->GetTopGua(), 2);
    EXPECT_EQ(page->GetBottomGua(), 8);
    EXPECT_EQ(page->GetChangeYao(), 4);
}

TEST_F(CCastingPageTest, StockCodeIsSummedAsItStoodAtTheStart)
{
    SwitchStockCode("600036");
    ASSERT_TRUE(page->Cast());
    // Editing the code during the cast changes nothing; the result is still that of 600036.
    Child<QLineEdit>("1047")->setText("12");
    Finish(*page);
    EXPECT_EQ(app.m_current.peihe_way, "股票代码：600036");
    EXPECT_EQ(page->GetTopGua(), 7);
    EXPECT_EQ(page->GetBottomGua(), 2);
    EXPECT_EQ(page->GetChangeYao(), 1);
}

TEST_F(CCastingPageTest, StockCodeBoxTakesDigitsOnly)
{
    Click("1046");
    auto *edit = Child<QLineEdit>("1047");
    // Letters, the dash and the space are dropped as they are typed.
    QTest::keyClicks(edit, "60a0-03 6");
    EXPECT_EQ(edit->text(), QStringLiteral("600036"));

    edit->clear();
    // Full-width digits and the letter are dropped as well, leaving only the ASCII digits 0, 0, 0
    // and 6.
    QApplication::clipboard()->setText(QStringLiteral("６0x00３6"));
    edit->paste();
    if (QApplication::clipboard()->text().isEmpty())
        edit->insert(QStringLiteral("６0x00３6")); // a platform without a clipboard
    EXPECT_EQ(edit->text(), QStringLiteral("0006"));
}

TEST_F(CCastingPageTest, StockCodeWatchCutsToSixDigits)
{
    Click("1046");
    auto *edit = Child<QLineEdit>("1047");
    // Six digits pass quietly; nine are cut to six with one warning, and a further tick finds
    // nothing more to report.
    edit->setText("123456");
    page->OnCodeTick();
    EXPECT_TRUE(services.m_questions.empty());

    edit->setText("123456789");
    page->OnCodeTick();
    EXPECT_EQ(edit->text(), QStringLiteral("123456"));
    EXPECT_EQ(services.m_questions, std::vector<std::string>{kTooLong});
    page->OnCodeTick();
    EXPECT_EQ(services.m_questions.size(), 1u);
}

TEST_F(CCastingPageTest, StockCodeWatchRunsWhileTheBoxHasTheFocus)
{
    page->show();
    page->activateWindow();
    // The focus-driven watch needs a real, active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    Click("1046"); // gives the box the focus
    EXPECT_TRUE(page->CodeTimer().isActive());
    EXPECT_EQ(page->CodeTimer().interval(), 300);
    // Moving the focus to another control stops the watch.
    Child("1048")->setFocus();
    EXPECT_FALSE(page->CodeTimer().isActive());
}

TEST_F(CCastingPageTest, NextAndAbandonAskTheMainWindow)
{
    // With no result, abandoning asks nothing and posts a switch from the time step to no step.
    Click("1015");
    EXPECT_TRUE(services.m_questions.empty());
    EXPECT_EQ(Requests(), (std::vector<std::pair<int, int>>{{kStepTime, kStepNone}}));
    owner.m_requests.clear();

    CastAndFinish();
    Click("1039");
    EXPECT_EQ(Requests(), (std::vector<std::pair<int, int>>{{kStepTime, kStepConfirm}}));
    owner.m_requests.clear();

    // After a result it asks first; cancelling posts nothing, and the next click, with the
    // scripted answer used up, posts the switch.
    services.m_answers = {2};
    Click("1015");
    EXPECT_EQ(services.m_questions, std::vector<std::string>{kAbandon});
    EXPECT_TRUE(Requests().empty());
    Click("1015");
    EXPECT_EQ(Requests(), (std::vector<std::pair<int, int>>{{kStepTime, kStepNone}}));
}

TEST_F(CCastingPageTest, HelpTextsNameTheMethod)
{
    // Each help button adds one text that names the method returned by MethodText.
    Click("1048");
    Click("1049");
    EXPECT_EQ(services.m_questions,
              (std::vector<std::string>{
                  "\r\n    当前起卦方法是按时间起卦法。\r\n    在这种方法的基础上，可以配合股票代码起卦，方法是输入您正在操作的一种主要股票的代码。"
                  "\r\n\r\n    这种配合起卦方式的优点是，所得到的预测结果只针对该种股票，针对性和准确性很强。",
                  "\r\n    当前起卦方法是按时间起卦法。\r\n    在这种方法的基础上，可以配合股市行情起卦，这时电脑必须上网。"
                  "股市行情以当前或上一个交易日为准。\r\n\r\n    这种配合起卦方式的优点是，卦象包含有当前股市行情的信息，"
                  "弥补了用户在起卦时有可能比较随意的缺点，明显提高了预测结果的有效性和准确性。"}));
}

TEST_F(CCastingPageTest, StockLabelIsPaintedWhileTheStockWayIsOn)
{
    const QImage label(QStringLiteral("is_sel_daima.bmp"));
    ASSERT_FALSE(label.isNull()) << "run in the program's output folder";
    const QRect where(474, 34, 133, 35);
    // Compares the bitmap's top-left 133 by 35 pixels with the same-size area of the page at (474,
    // 34).
    const QImage expected = label.copy(0, 0, 133, 35).convertToFormat(QImage::Format_RGB32);
    auto shown = [&] { return page->grab(where).toImage().convertToFormat(QImage::Format_RGB32); };

    // Off, on, off: the label is painted only while the stock-code way is on.
    EXPECT_NE(shown(), expected);
    SwitchStockCode("600036");
    EXPECT_EQ(shown(), expected);
    Click("1046");
    EXPECT_NE(shown(), expected);
}

} // namespace
