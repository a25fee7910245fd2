#include "CUseWordDlg.h"

#include "CPictureButton.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "base/GbkText.h"
#include "base/Utf8Path.h"
#include "TempFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace tanvel;

namespace {

const std::string kCodeNotSix = "\r\n\r\n    股票代码必须是六位，请重新输入。";
const std::string kRecast = "\r\n\r\n\r\n            您想重新起卦吗？";

// Character files in three stroke sections of about 1,800 bytes each (4: 天, 8: 马/馬, 13: 龙/龍),
// the others empty, so that every draw of twenty characters 200 bytes apart offers all three values.
struct Section {
    int value;
    const char *simple;
    const char *traditional;
    int end; // offset of the next marker
};
const Section kSections[] = {{4, "天", "天", 1800}, {8, "马", "馬", 3600}, {13, "龙", "龍", 5500}};

std::string FixtureText(bool traditional)
{
    std::string text;
    char letter = 'A';
    const auto marker = [&] {
        text += letter++;
        text += '0';
    };
    for (const Section &s : kSections) {
        while (letter - 'A' < s.value)
            marker();
        const std::string unit = Utf8ToGbk(traditional ? s.traditional : s.simple);
        while (static_cast<int>(text.size()) < s.end)
            text += unit;
    }
    while (letter <= 'Z')
        marker();
    return text;
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(Utf8Path(path), std::ios::binary) << bytes;
}

class CUseWordDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        app.SetTargetDate(COleDateTime(2011, 10, 4));
        WriteFile(folder.file("jtz.txt"), FixtureText(false));
        WriteFile(folder.file("ftz.txt"), FixtureText(true));
    }

    std::unique_ptr<CUseWordDlg> Open()
    {
        auto page = std::make_unique<CUseWordDlg>(app, nullptr);
        page->show();
        return page;
    }

    static CPictureButton *Word(CUseWordDlg &page, int k)
    {
        return page.findChild<CPictureButton *>(QString::number(1051 + k));
    }
    template <typename T = QWidget>
    static T *Control(CUseWordDlg &page, const char *number)
    {
        return page.findChild<T *>(QString::fromLatin1(number));
    }
    static QString Text(CUseWordDlg &page, const char *number) { return Control<QLabel>(page, number)->text(); }

    // The first button offering a character of this stroke value.
    static int WordOfValue(CUseWordDlg &page, int value)
    {
        for (int k = 0; k < CCharacterDraw::kWordCount; ++k)
            if (page.GetDraw().m_word_bihua[k] == value && !page.GetDraw().m_words[k].empty())
                return k;
        ADD_FAILURE() << "no word of value " << value;
        return 0;
    }

    static void Click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
    static void ClickValue(CUseWordDlg &page, int value) { Click(Word(page, WordOfValue(page, value))); }

    static void RunCast(CUseWordDlg &page)
    {
        for (int tick = 0; tick < 20 && page.IsBusy(); ++tick)
            page.OnCastTick();
        ASSERT_FALSE(page.IsBusy());
    }

    static void ChooseStockCode(CUseWordDlg &page, const QString &code)
    {
        Click(Control(page, "1046"));
        Control<QLineEdit>(page, "1047")->setText(code);
    }

    TempFolder folder;
    TempFolder backup;
    CScriptedServices services;
    CPredictApp app{services, folder.path(), backup.file("tanvel.bak")};
};

TEST_F(CUseWordDlgTest, TwoPicksCastWithTheirStrokeValues)
{
    const struct {
        const char *name;
        int way; // 0 none, 1 stock code 600036, 2 market (target 2011-10-04: 2025)
        int first;
        int second;
        int upper, lower, line;
        const char *method;
        const char *combination;
    } rows[] = {
        {"none", 0, 8, 13, 8, 5, 3, "测字起卦法：馬 龍", "无"},
        {"stock code", 1, 8, 13, 7, 5, 6, "测字起卦法：馬 龍", "股票代码：600036"},
        {"market", 2, 8, 13, 1, 5, 6, "测字起卦法：馬 龍", "股市行情"},
        {"same value twice", 0, 4, 4, 4, 4, 2, "测字起卦法：天 天", "无"},
        {"reversed", 0, 13, 8, 5, 8, 3, "测字起卦法：龍 馬", "无"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        auto page = Open();
        if (r.way == 1)
            ChooseStockCode(*page, QStringLiteral("600036"));
        else if (r.way == 2)
            Click(Control(*page, "1045"));

        ClickValue(*page, r.first);
        EXPECT_FALSE(page->IsBusy()) << "the first pick does not cast";
        EXPECT_EQ(page->GetBihua1(), r.first);
        EXPECT_TRUE(Text(*page, "1072").isEmpty());

        ClickValue(*page, r.second);
        EXPECT_TRUE(page->IsBusy()) << "the second pick casts";
        EXPECT_TRUE(page->CastTimer().isActive());
        EXPECT_EQ(Text(*page, "1071").toStdString() + " " + Text(*page, "1072").toStdString(),
                  std::string(r.method).substr(std::string("测字起卦法：").size()));
        RunCast(*page);

        EXPECT_EQ(page->GetTopGua(), r.upper);
        EXPECT_EQ(page->GetBottomGua(), r.lower);
        EXPECT_EQ(page->GetChangeYao(), r.line);
        EXPECT_EQ(app.m_current.make_gua_way, r.method);
        EXPECT_EQ(app.m_current.peihe_way, r.combination);
        EXPECT_EQ(app.m_current.m_top_gua, r.upper);
        EXPECT_FALSE(Control(*page, "1039")->isHidden());
        EXPECT_EQ(Text(*page, "1043").toStdString(), app.m_current.zhu_gua);
    }
    EXPECT_TRUE(services.m_alerts.empty());
}

TEST_F(CUseWordDlgTest, TheSameButtonTwiceAndClicksDuringTheCast)
{
    auto page = Open();
    const int k = WordOfValue(*page, 13);
    Click(Word(*page, k));
    Click(Word(*page, k));
    ASSERT_TRUE(page->IsBusy());
    EXPECT_EQ(page->GetWord1(), page->GetWord2());
    EXPECT_EQ(page->GetWord1(), Utf8ToGbk("龍"));

    // While the animation runs a character click changes nothing.
    ClickValue(*page, 4);
    EXPECT_EQ(page->GetWord1(), Utf8ToGbk("龍"));
    EXPECT_EQ(page->GetWord2(), Utf8ToGbk("龍"));
    RunCast(*page);
    EXPECT_EQ(page->GetTopGua(), 5); // 13 mod 8
    EXPECT_EQ(page->GetChangeYao(), 2); // 26 mod 6
}

TEST_F(CUseWordDlgTest, ThirdClickBeginsANewPairAndClearsTheResult)
{
    auto page = Open();
    ClickValue(*page, 8);
    ClickValue(*page, 13);
    RunCast(*page);
    ASSERT_TRUE(page->HasResult());

    ClickValue(*page, 4);
    EXPECT_TRUE(services.m_questions.empty()) << "no question, even with a result shown";
    EXPECT_FALSE(page->IsBusy());
    EXPECT_EQ(page->GetWord1(), Utf8ToGbk("天"));
    EXPECT_EQ(page->GetBihua1(), 4);
    EXPECT_TRUE(page->GetWord2().empty());
    EXPECT_EQ(Text(*page, "1071"), QStringLiteral("天"));
    for (const char *cleared : {"1072", "1043", "1044"})
        EXPECT_TRUE(Text(*page, cleared).isEmpty()) << cleared;
    EXPECT_TRUE(Control(*page, "1039")->isHidden());

    // The fourth click completes the new pair and casts again.
    ClickValue(*page, 8);
    EXPECT_TRUE(page->IsBusy());
    RunCast(*page);
    EXPECT_EQ(app.m_current.make_gua_way, "测字起卦法：天 馬");
    EXPECT_EQ(page->GetTopGua(), 4);
    EXPECT_EQ(page->GetBottomGua(), 8);
    EXPECT_EQ(page->GetChangeYao(), 6);
}

TEST_F(CUseWordDlgTest, OptionClicksClearThePicks)
{
    const struct {
        const char *name;
        const char *option;
        bool withResult; // a cast made before the option click
        int answer;      // to "您想重新起卦吗？"
        bool cleared;
    } rows[] = {
        {"one pick, stock code", "1046", false, 1, true},
        {"one pick, market", "1045", false, 1, true},
        {"result, OK", "1046", true, 1, true},
        {"result, Cancel", "1046", true, 2, false},
        {"result, market, Cancel", "1045", true, 2, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        services.m_questions.clear();
        services.m_answers = {r.answer};
        auto page = Open();
        ClickValue(*page, 8);
        if (r.withResult) {
            ClickValue(*page, 13);
            RunCast(*page);
        }
        Click(Control(*page, r.option));
        EXPECT_EQ(services.m_questions, r.withResult ? std::vector<std::string>{kRecast} : std::vector<std::string>{});
        EXPECT_EQ(page->GetWord1().empty(), r.cleared);
        EXPECT_EQ(page->GetWord2().empty(), r.cleared || !r.withResult);
        EXPECT_EQ(Text(*page, "1071").isEmpty(), r.cleared);
        EXPECT_EQ(Text(*page, "1072").isEmpty(), r.cleared || !r.withResult);
        EXPECT_EQ(page->GetPeiheWay() == 0, !r.cleared);

        // Cleared or not, the next click is a first pick.
        Control<QLineEdit>(*page, "1047")->setText(QStringLiteral("600036"));
        ClickValue(*page, 4);
        EXPECT_FALSE(page->IsBusy());
        EXPECT_EQ(page->GetWord1(), Utf8ToGbk("天"));
    }
}

TEST_F(CUseWordDlgTest, StockCodeOfOtherThanSixDigitsRefusesEveryPick)
{
    auto page = Open();
    ChooseStockCode(*page, QStringLiteral("60003"));
    ClickValue(*page, 8);
    ClickValue(*page, 13);
    EXPECT_EQ(services.m_questions, (std::vector<std::string>{kCodeNotSix, kCodeNotSix}));
    EXPECT_TRUE(page->GetWord1().empty());
    EXPECT_TRUE(Text(*page, "1071").isEmpty());
    EXPECT_FALSE(page->IsBusy());

    // With six digits the picks go through; a code cut back to five refuses the second pick.
    Control<QLineEdit>(*page, "1047")->setText(QStringLiteral("600036"));
    ClickValue(*page, 8);
    EXPECT_EQ(page->GetWord1(), Utf8ToGbk("馬"));
    Control<QLineEdit>(*page, "1047")->setText(QStringLiteral("60003"));
    ClickValue(*page, 13);
    EXPECT_TRUE(page->GetWord2().empty());
    EXPECT_FALSE(page->IsBusy());
    EXPECT_EQ(services.m_questions.size(), 3u);
}

TEST_F(CUseWordDlgTest, MissingOrShortFilesOfferOnlyWhatTheyHold)
{
    const std::string jtz = FixtureText(false);
    const struct {
        const char *name;
        bool jtzThere;
        bool ftzThere;
        std::string jtzBytes;
        int alerts;
        int fewest, most;         // words offered
        const char *firstPickOf8; // what a click on a word of value 8 picks, "" when none is offered
    } rows[] = {
        {"both missing", false, false, "", 2, 0, 0, ""},
        {"jtz missing", false, true, "", 1, 0, 0, ""},
        {"ftz missing: the simplified form stands", true, false, jtz, 1, 20, 20, "马"},
        {"jtz cut short inside section 4", true, true, jtz.substr(0, 1001), 0, 1, 19, ""},
        {"jtz without markers or characters", true, true, std::string(6000, 'x'), 0, 0, 0, ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        TempFolder own;
        CScriptedServices scripted;
        CPredictApp local(scripted, own.path(), backup.file("other.bak"));
        local.SetTargetDate(COleDateTime(2011, 10, 4));
        if (r.jtzThere)
            WriteFile(own.file("jtz.txt"), r.jtzBytes);
        if (r.ftzThere)
            WriteFile(own.file("ftz.txt"), FixtureText(true));

        CUseWordDlg page(local, nullptr);
        page.show();
        EXPECT_EQ(scripted.m_alerts, std::vector<std::string>(r.alerts, CPredictApp::kFileMissing));

        // Every button either offers what the text holds at its offset, or nothing and is dead.
        int offered = 0;
        for (int k = 0; k < CCharacterDraw::kWordCount; ++k) {
            const std::string word = page.GetDraw().m_words[k];
            CPictureButton *button = Word(page, k);
            EXPECT_EQ(button->text().toStdString(), GbkToUtf8(word)) << k;
            if (word.empty()) {
                Click(button);
                EXPECT_TRUE(page.GetWord1().empty()) << "an empty button picks nothing: " << k;
            } else {
                ++offered;
                const int at = page.GetDraw().m_word_pos[k];
                EXPECT_LE(at + 2, static_cast<int>(r.jtzBytes.size())) << k;
            }
        }
        EXPECT_GE(offered, r.fewest);
        EXPECT_LE(offered, r.most);
        if (*r.firstPickOf8) {
            ClickValue(page, 8);
            EXPECT_EQ(GbkToUtf8(page.GetWord1()), r.firstPickOf8);
        }
        EXPECT_FALSE(page.IsBusy());
        EXPECT_TRUE(scripted.m_questions.empty());
    }
}

TEST_F(CUseWordDlgTest, ChangeTheCharactersKeepsPicksAndResult)
{
    auto page = Open();
    const auto before = page->GetDraw().m_word_pos;
    Click(Control(*page, "1016"));
    EXPECT_EQ(page->GetDraw().m_word_pos, before) << "same second, same characters";

    ClickValue(*page, 8);
    ClickValue(*page, 13);
    services.m_now = COleDateTime(2011, 10, 4, 10, 25, 48);
    Click(Control(*page, "1016")); // during the cast
    EXPECT_TRUE(page->IsBusy());
    RunCast(*page);
    EXPECT_EQ(app.m_current.make_gua_way, "测字起卦法：馬 龍");
    services.m_now = COleDateTime(2011, 10, 4, 10, 25, 49);
    Click(Control(*page, "1016")); // with the result shown
    EXPECT_TRUE(page->HasResult());
    EXPECT_FALSE(Control(*page, "1039")->isHidden());
    EXPECT_EQ(Text(*page, "1071"), QStringLiteral("馬"));
    EXPECT_EQ(Text(*page, "1072"), QStringLiteral("龍"));
}

TEST_F(CUseWordDlgTest, HintAndHelpTexts)
{
    auto page = Open();
    const struct {
        const char *button;
        std::string text;
    } rows[] = {
        {"1050", "\r\n 提示：\r\n\r\n    请根据直觉，点击选择两字，用来起卦。\r\n    如果您对当前显示的字没有感觉，请点击【更改文字】。"},
        {"1048", "\r\n    当前起卦方法是按测字起卦法。\r\n    在这种方法的基础上，可以配合股票代码起卦，方法是输入您正在操作的一种主要股票的代码。"
                 "\r\n\r\n    这种配合起卦方式的优点是，所得到的预测结果只针对该种股票，针对性和准确性很强。"},
    };
    for (const auto &r : rows) {
        services.m_questions.clear();
        Click(Control(*page, r.button));
        EXPECT_EQ(services.m_questions, std::vector<std::string>{r.text}) << r.button;
    }
}

TEST_F(CUseWordDlgTest, ControlsWhereTheBackgroundFramesThem)
{
    auto page = Open();
    const struct {
        const char *number;
        QRect rect;
    } rows[] = {
        {"1051", {87, 309, 36, 36}},   {"1055", {285, 309, 36, 36}},  {"1058", {186, 360, 36, 36}},
        {"1066", {87, 459, 36, 36}},   {"1070", {285, 459, 36, 36}},  {"1071", {558, 213, 39, 39}},
        {"1072", {609, 213, 39, 39}},  {"1016", {88, 530, 85, 31}},   {"1015", {245, 530, 85, 31}},
        {"1050", {33, 475, 26, 25}},
    };
    for (const auto &r : rows) {
        const QWidget *w = Control(*page, r.number);
        ASSERT_NE(w, nullptr) << r.number;
        EXPECT_EQ(w->geometry(), r.rect) << r.number;
    }
}

} // namespace
