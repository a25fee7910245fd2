// The prediction setup dialog: where its controls sit, the user read from and written to
// "cur_user.txt", the sex buttons, the notices, and the date rules in their order against a real
// database of saved predictions, with the clock and the answers scripted.

#include "BitmapResource.h"
#include "CPredictApp.h"
#include "CScriptedServices.h"
#include "CSelectDateDlg.h"
#include "TempFolder.h"
#include "ShowsFace.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace tanvel;

namespace {

// The expected texts are compared byte for byte with what the dialog hands to the scripted
// services, so the "\r\n" breaks and the runs of leading spaces are part of each check.
constexpr const char *kFileMissing = "文件不存在！";
constexpr const char *kFileError = "文件错误！";
constexpr const char *kPast =
    "\r\n    此日期在今天之前，请重新选择日期。\r\n\r\n"
    "    周易预测是对将来的预测，而非“预测”过去，请用户不要以此来验证软件的准确性。\r\n\r\n"
    "    周易预测的原则是无事勿测，如果持着怀疑或戏耍的态度来验证过去，其结果是没有意义的。\r\n\r\n"
    "    这方面的内容请参考帮助文档。";
constexpr const char *kFar = "\r\n   拟测日期距离今天太长，可能会影响准确性。\r\n\r\n   您真的想继续吗？";
constexpr const char *kAgain =
    "\r\n\r\n    这一天已经做过预测了，请避免重复预测。\r\n\r\n    您真的想对当天再预测一次吗？";
// Only the 2101 wording is kept as a constant; the 9999 case spells out its own text, which shows
// that the year in this alert follows the chosen date.
constexpr const char *kTooNew = "此软件版本已经过旧，欲预测2101年，请下载升级版本。";

using Texts = std::vector<std::string>;

// Each test gets a fresh temporary folder, a backup folder, scripted services and an application
// over a real database; dialogs are built on top of these per test.
class CSelectDateDlgTest : public testing::Test {
protected:
    // The application is built from services, folder and backup, so those members are declared
    // before it. The clock is then scripted to 2011-10-04 10:25:47 and the database opened before
    // any dialog exists. m_help_opened is static and outlives every dialog, so it is reset here;
    // otherwise one test's help opening would hide the next one's.
    CSelectDateDlgTest() : app(services, folder.path(), backup.file("tanvel.bak"))
    {
        CSelectDateDlg::m_help_opened = false;
        services.m_now = COleDateTime(2011, 10, 4, 10, 25, 47);
        app.OpenDatabase();
    }

    std::string UserFile() const { return folder.file("cur_user.txt"); }
    // Writes the raw bytes with no line ending, e.g. "16" for a man whose animal sits at list
    // index 6.
    void WriteUser(const std::string &bytes) const
    {
        std::ofstream(UserFile(), std::ios::binary) << bytes;
    }
    // Returns nullopt when the file cannot be opened, so a test can tell an absent file from an
    // empty one.
    std::optional<std::string> ReadUser() const
    {
        std::ifstream in(UserFile(), std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A saved prediction for that day, through the real store.
    void Save(const COleDateTime &day)
    {
        // Only the target day matters to the date rules; the other record values are fixed.
        // ASSERT_TRUE in this void helper ends the helper, not the calling test.
        app.SetTargetDate(day);
        app.SetCurrentRecord(1, 1, 1, "时间起卦法", "无");
        ASSERT_TRUE(app.SaveCurrentRecord());
    }

    // Looks the button up by object name and fails with that id when it is absent; click() runs
    // the button's slots before returning.
    static void Click(CSelectDateDlg &dlg, const char *id)
    {
        auto *b = dlg.findChild<QPushButton *>(id);
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    // findChild returns null when no child has that object name, so the callers rely on the dialog
    // building these controls.
    static QDateEdit *Picker(CSelectDateDlg &dlg) { return dlg.findChild<QDateEdit *>("1008"); }
    static QComboBox *List(CSelectDateDlg &dlg) { return dlg.findChild<QComboBox *>("1074"); }

    // folder is where the dialog reads and writes cur_user.txt and where the help path
    // yuce_help.chm is expected.
    TempFolder folder;
    TempFolder backup;
    CScriptedServices services;
    CPredictApp app;
};

TEST_F(CSelectDateDlgTest, PlacesItsControlsOverTheBackground)
{
    // A valid user file is written first so the constructor raises no alert.
    WriteUser("16");
    CSelectDateDlg dlg(app);
    EXPECT_EQ(dlg.size(), QSize(456, 316));
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dlg.isModal());
    const struct {
        const char *id;
        QRect place;
    } controls[] = {
        {"1072", {185, 92, 18, 18}},  {"1073", {245, 92, 18, 18}},  {"1007", {110, 236, 85, 31}},
        {"2", {262, 236, 85, 31}},    {"1092", {329, 44, 26, 25}},  {"1093", {329, 90, 26, 25}},
        {"1008", {185, 44, 136, 25}}, {"1074", {185, 134, 136, 25}},
    };
    for (const auto &c : controls) {
        auto *w = dlg.findChild<QWidget *>(c.id);
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_EQ(w->geometry(), c.place) << c.id;
    }
    QStringList animals;
    for (int i = 0; i < List(dlg)->count(); ++i)
        animals << List(dlg)->itemText(i);
    EXPECT_EQ(animals.join(""), "鼠牛虎兔龙蛇马羊猴鸡狗猪");
    // The picker starts at the scripted today, not the machine's date.
    EXPECT_EQ(Picker(dlg)->date(), QDate(2011, 10, 4)); // today, by the scripted clock
    EXPECT_TRUE(dlg.findChild<QPushButton *>("1007")->isDefault());
}

// One user file and what the dialog and the application should hold after reading it; listIndex -1
// means no animal is selected.
struct ReadCase {
    const char *name;
    std::optional<std::string> file; // nullopt: no file
    const char *sex;
    int listIndex;
    const char *appShengxiao; // the application keeps "龙" when the file names no animal
    Texts alerts;
};

void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class CSelectDateDlgRead : public CSelectDateDlgTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(CSelectDateDlgRead, ShowsTheRememberedUser)
{
    const ReadCase c = GetParam();
    if (c.file)
        WriteUser(*c.file);
    // Preset values that reading must overwrite: "?" shows that the sex is written into the
    // application, and "龙" shows that the animal is left alone when the file names none.
    app.m_sex = "?";
    app.m_shengxiao = "龙";
    CSelectDateDlg dlg(app);

    const bool male = std::string(c.sex) == "男";
    EXPECT_EQ(dlg.m_sex, c.sex);
    EXPECT_EQ(dlg.m_is_male, male ? 1 : 0);
    EXPECT_EQ(app.m_sex, c.sex);
    EXPECT_EQ(List(dlg)->currentIndex(), c.listIndex);
    EXPECT_EQ(app.m_shengxiao, c.appShengxiao);
    // The dialog's own animal is empty whenever no list item is selected, even though the
    // application keeps its "龙".
    EXPECT_EQ(dlg.m_shengxiao, c.listIndex >= 0 ? c.appShengxiao : "");
    EXPECT_EQ(services.m_alerts, c.alerts);
    // The two sex buttons always show opposite faces; which one shows 155 follows the sex that was
    // read.
    EXPECT_TRUE(ShowsFace(dlg.findChild<QWidget *>("1072"), male ? 155 : 172));
    EXPECT_TRUE(ShowsFace(dlg.findChild<QWidget *>("1073"), male ? 172 : 155));
}

// The first byte gives the sex, "1" 男 and "0" 女, and the rest gives the list index in hex: "0B" is
// 女 with 11 (猪) and "16" is 男 with 6 (马). "0C" is 12, past the twelve animals, and "1-1" is -1, so
// both select nothing. "0" has no index at all. A missing file reads as 男 with no animal and
// raises kFileMissing.
INSTANTIATE_TEST_SUITE_P(
    Files, CSelectDateDlgRead,
    testing::Values(ReadCase{"woman_of_the_pig", "0B", "女", 11, "猪", {}},
                    ReadCase{"man_of_the_horse", "16", "男", 6, "马", {}},
                    ReadCase{"no_animal", "1-1", "男", -1, "龙", {}},
                    ReadCase{"past_the_last_animal", "0C", "女", -1, "龙", {}},
                    ReadCase{"one_character", "0", "女", -1, "龙", {}},
                    ReadCase{"missing", std::nullopt, "男", -1, "龙", {kFileMissing}}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

TEST_F(CSelectDateDlgTest, SexButtonsSwitchTheDialogAndTheApplication)
{
    WriteUser("16");
    CSelectDateDlg dlg(app);
    const struct {
        const char *click;
        const char *sex;
    } steps[] = {{"1073", "女"}, {"1073", "女"}, {"1072", "男"}, {"1073", "女"}};
    for (const auto &s : steps) {
        Click(dlg, s.click);
        const bool male = std::string(s.sex) == "男";
        EXPECT_EQ(dlg.m_sex, s.sex) << s.click;
        EXPECT_EQ(dlg.m_is_male, male ? 1 : 0) << s.click;
        EXPECT_EQ(app.m_sex, s.sex) << s.click;
        EXPECT_TRUE(ShowsFace(dlg.findChild<QWidget *>("1072"), male ? 155 : 172)) << s.click;
        EXPECT_TRUE(ShowsFace(dlg.findChild<QWidget *>("1073"), male ? 172 : 155)) << s.click;
    }
}

TEST_F(CSelectDateDlgTest, InformationButtonsShowTheirNotices)
{
    WriteUser("16");
    CSelectDateDlg dlg(app);
    const struct {
        const char *id;
        const char *text;
    } cases[] = {
        {"1092", "\r\n拟测日期：\r\n\r\n    是指要预测其行情走势的股市交易日。\r\n"
                 "    拟测日期可以是当天，也可以是今天之后的某一天。\r\n"
                 "    但建议最好在三天之内，才能保证预测结果的准确性。"},
        {"1093", "\r\n关于用户性别和用户属相：\r\n\r\n    男性为阳，女性为阴。\r\n"
                 "    十二生肖中也各有其阴阳五行的属性。\r\n\r\n"
                 "    周易预测是应用太极八卦的阴阳五行之道，故起卦时必须考虑起卦者的性别和属相。"},
    };
    for (const auto &c : cases) {
        services.m_questions.clear();
        services.m_answers = {2}; // a notice has no Cancel, so it never takes this answer
        Click(dlg, c.id);
        // Each notice passes its text once through the question service; the unused answer shows
        // that it asked for no choice.
        EXPECT_EQ(services.m_questions, Texts{c.text}) << c.id;
        EXPECT_EQ(services.m_answers.size(), 1u) << c.id;
    }
}

// saved are the days stored before the dialog opens; answers script the replies, 1 to go on and 2
// to cancel; helpOpens counts help file openings; closes says whether OK ends the dialog.
struct RuleCase {
    const char *name;
    COleDateTime chosen;
    std::vector<COleDateTime> saved;
    std::deque<int> answers;
    Texts questions;
    Texts alerts;
    int helpOpens;
    bool closes;
};

void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.name; }

class CSelectDateDlgRules : public CSelectDateDlgTest, public testing::WithParamInterface<RuleCase> {};

// Today is 2011-10-04 10:25:47. The dialog closes only when every rule is met, and only then writes
// the user (changed to a woman here, so a write shows).
TEST_P(CSelectDateDlgRules, ApplyInOrderAndKeepTheDialogOpenOnFailure)
{
    const RuleCase c = GetParam();
    for (const COleDateTime &day : c.saved)
        Save(day);
    // A day past the calendar is saved all the same, after its "日期超出范围！".
    services.m_alerts.clear();
    services.m_alert_captions.clear();
    // The user file is written after the saves so that only the dialog can change it.
    WriteUser("16");
    services.m_answers = c.answers;
    CSelectDateDlg dlg(app);
    dlg.show();
    // Switching to a woman makes a write visible: "16" becomes "06".
    Click(dlg, "1073");
    const QDate chosen(c.chosen.GetYear(), c.chosen.GetMonth(), c.chosen.GetDay());
    Picker(dlg)->setDate(chosen);
    // A single OK click runs every rule in turn, asking its questions through the scripted
    // answers.
    Click(dlg, "1007");

    EXPECT_EQ(services.m_questions, c.questions);
    EXPECT_TRUE(services.m_answers.empty()) << "every scripted answer goes to a question";
    EXPECT_EQ(services.m_alerts, c.alerts);
    // Every alert carries the same caption.
    EXPECT_EQ(services.m_alert_captions, Texts(c.alerts.size(), "请下载新版本"));
    ASSERT_EQ(services.m_help.size(), static_cast<std::size_t>(c.helpOpens));
    if (c.helpOpens) {
        EXPECT_EQ(services.m_help.front(), folder.file("yuce_help.chm"));
    }
    EXPECT_EQ(dlg.isVisible(), !c.closes);
    EXPECT_EQ(Picker(dlg)->date(), chosen);
    if (c.closes) {
        // Accepting ends the dialog with 1 and only then writes the user file.
        EXPECT_EQ(dlg.result(), 1);
        EXPECT_EQ(ReadUser(), "06");
        // The chosen day at the time of day the dialog was made.
        EXPECT_EQ(dlg.m_date, COleDateTime(chosen.year(), chosen.month(), chosen.day(), 10, 25, 47));
        EXPECT_TRUE(dlg.m_date.IsValid());
    } else {
        EXPECT_EQ(dlg.result(), 0);
        EXPECT_EQ(ReadUser(), "16");
    }
}

// Rules in order: a past day gets kPast and stays open; more than five days ahead asks kFar (10-09
// asks nothing, 10-10 asks); each saved prediction of that day then asks kAgain until one is
// cancelled, and such a day opens help once; last, a year past 2100 raises kTooNew. In
// saved_twice_ok the 10-04 save does not match. in_2101 answers both questions yet the year still
// refuses it; in_2101_cancel never reaches the year check, and 2100-12-31 passes.
INSTANTIATE_TEST_SUITE_P(
    Dates, CSelectDateDlgRules,
    testing::Values(
        RuleCase{"today", {2011, 10, 4}, {}, {}, {}, {}, 0, true},
        RuleCase{"five_days_ahead", {2011, 10, 9}, {}, {}, {}, {}, 0, true},
        RuleCase{"six_days_ahead_ok", {2011, 10, 10}, {}, {1}, {kFar}, {}, 0, true},
        RuleCase{"six_days_ahead_cancel", {2011, 10, 10}, {}, {2}, {kFar}, {}, 0, false},
        RuleCase{"yesterday", {2011, 10, 3}, {}, {}, {kPast}, {}, 0, false},
        // The past is refused before the saved day is even looked at.
        RuleCase{"saved_yesterday", {2011, 10, 3}, {{2011, 10, 3}}, {}, {kPast}, {}, 0, false},
        RuleCase{"saved_once_ok", {2011, 10, 5}, {{2011, 10, 5}, {2011, 10, 6}}, {1}, {kAgain}, {}, 1, true},
        RuleCase{"saved_twice_ok", {2011, 10, 5}, {{2011, 10, 5}, {2011, 10, 4}, {2011, 10, 5}}, {1, 1},
                 {kAgain, kAgain}, {}, 1, true},
        RuleCase{"saved_twice_cancel", {2011, 10, 5}, {{2011, 10, 5}, {2011, 10, 5}}, {2}, {kAgain}, {}, 1,
                 false},
        RuleCase{"saved_twice_ok_then_cancel", {2011, 10, 5}, {{2011, 10, 5}, {2011, 10, 5}}, {1, 2},
                 {kAgain, kAgain}, {}, 1, false},
        RuleCase{"far_and_saved_cancel", {2011, 10, 12}, {{2011, 10, 12}}, {2}, {kFar}, {}, 0, false},
        RuleCase{"far_and_saved_ok", {2011, 10, 12}, {{2011, 10, 12}}, {1, 1}, {kFar, kAgain}, {}, 1, true},
        RuleCase{"in_2101", {2101, 1, 10}, {{2101, 1, 10}}, {1, 1}, {kFar, kAgain}, {kTooNew}, 1, false},
        RuleCase{"in_2101_cancel", {2101, 1, 10}, {}, {2}, {kFar}, {}, 0, false},
        RuleCase{"in_9999", {9999, 12, 31}, {}, {1}, {kFar}, {"此软件版本已经过旧，欲预测9999年，请下载升级版本。"}, 0, false},
        RuleCase{"last_day_of_2100", {2100, 12, 31}, {}, {1}, {kFar}, {}, 0, true},
        RuleCase{"in_2017", {2017, 2, 3}, {}, {1}, {kFar}, {}, 0, true}),
    [](const testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

// Two dialogs in a row each answer both kAgain questions, so four questions are asked, but help
// opens once because the static flag set in the first run is reset only by the fixture.
TEST_F(CSelectDateDlgTest, HelpOpensOnlyOnceInARun)
{
    Save({2011, 10, 5});
    Save({2011, 10, 5});
    WriteUser("16");
    for (int run = 0; run < 2; ++run) {
        services.m_answers = {1, 1};
        CSelectDateDlg dlg(app);
        Picker(dlg)->setDate(QDate(2011, 10, 5));
        Click(dlg, "1007");
        EXPECT_EQ(dlg.result(), 1) << run;
    }
    EXPECT_EQ(services.m_questions, (Texts{kAgain, kAgain, kAgain, kAgain}));
    EXPECT_EQ(services.m_help, Texts{folder.file("yuce_help.chm")});
}

// sexButton picks the sex, animal is the list index to select, and bytes is the user file OK must
// write.
struct RoundTripCase {
    const char *sexButton;
    int animal; // -1: none chosen
    const char *bytes;
};

void PrintTo(const RoundTripCase &c, std::ostream *os) { *os << c.bytes; }

class CSelectDateDlgRoundTrip : public CSelectDateDlgTest, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(CSelectDateDlgRoundTrip, TheNextDialogShowsTheSameUser)
{
    const RoundTripCase c = GetParam();
    // Every case starts from the same file, a woman with index 11.
    WriteUser("0B");
    {
        // The inner scope destroys the first dialog before the next one reads the file.
        CSelectDateDlg first(app);
        Click(first, c.sexButton);
        // Index -1 clears the selection, and it is written out as "-1", e.g. "1-1" for a man with
        // no animal.
        List(first)->setCurrentIndex(c.animal);
        Click(first, "1007");
        ASSERT_EQ(first.result(), 1);
        EXPECT_EQ(first.m_shengxiao_index, c.animal);
    }
    EXPECT_EQ(ReadUser(), c.bytes);

    // Cleared so that the next dialog must set it from the file; with no animal it stays empty.
    app.m_shengxiao.clear();
    CSelectDateDlg next(app);
    EXPECT_EQ(next.m_is_male, std::string(c.sexButton) == "1072" ? 1 : 0);
    EXPECT_EQ(List(next)->currentIndex(), c.animal);
    EXPECT_EQ(app.m_shengxiao, c.animal >= 0 ? List(next)->itemText(c.animal).toStdString() : "");
    EXPECT_TRUE(services.m_alerts.empty());
}

INSTANTIATE_TEST_SUITE_P(Users, CSelectDateDlgRoundTrip,
                         testing::Values(RoundTripCase{"1073", 11, "0B"}, RoundTripCase{"1072", 6, "16"},
                                         RoundTripCase{"1072", 0, "10"}, RoundTripCase{"1073", 9, "09"},
                                         RoundTripCase{"1072", 10, "1A"}, RoundTripCase{"1072", -1, "1-1"},
                                         RoundTripCase{"1073", -1, "0-1"}));

TEST_F(CSelectDateDlgTest, AMissingUserFileIsReportedThenWrittenAtOk)
{
    // With no file the constructor alerts once; OK then writes the default, a man with no animal,
    // and adds no further alert.
    CSelectDateDlg dlg(app);
    EXPECT_EQ(services.m_alerts, Texts{kFileMissing});
    Click(dlg, "1007");
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(ReadUser(), "1-1");
    EXPECT_EQ(services.m_alerts, Texts{kFileMissing});
}

TEST_F(CSelectDateDlgTest, AnUnwritableUserFileIsReportedAndTheDialogStillEnds)
{
    // A directory at the file's path makes the read report kFileMissing and the write at OK report
    // kFileError, yet the dialog still closes with 1.
    std::filesystem::create_directory(UserFile()); // neither readable nor writable as a file
    CSelectDateDlg dlg(app);
    dlg.show();
    Click(dlg, "1007");
    EXPECT_EQ(services.m_alerts, (Texts{kFileMissing, kFileError}));
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(CSelectDateDlgTest, CancelAndEscapeEndWithTwoAndWriteNothing)
{
    // Cancel and Esc must both end with 2, leave the user file as it was and keep app.m_obj_date
    // at its default, even after the sex and animal were changed.
    const struct {
        const char *name;
        std::function<void(CSelectDateDlg &)> leave;
    } ways[] = {
        {"cancel", [](CSelectDateDlg &dlg) { Click(dlg, "2"); }},
        {"escape", [](CSelectDateDlg &dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }},
    };
    for (const auto &w : ways) {
        WriteUser("16");
        CSelectDateDlg dlg(app);
        dlg.show();
        Click(dlg, "1073");
        List(dlg)->setCurrentIndex(2);
        w.leave(dlg);
        EXPECT_EQ(dlg.result(), 2) << w.name;
        EXPECT_FALSE(dlg.isVisible()) << w.name;
        EXPECT_EQ(ReadUser(), "16") << w.name;
        EXPECT_EQ(app.m_obj_date, COleDateTime()) << w.name;
    }
}

TEST_F(CSelectDateDlgTest, EnterGoesThroughTheDateRules)
{
    WriteUser("16");
    CSelectDateDlg dlg(app);
    dlg.show();
    Picker(dlg)->setDate(QDate(2011, 10, 3));
    // Return presses the default OK button, so the date rules run: a past day gets kPast and the
    // dialog stays open, then today closes it with the dialog's time of day.
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(services.m_questions, Texts{kPast});
    EXPECT_TRUE(dlg.isVisible());

    Picker(dlg)->setDate(QDate(2011, 10, 4));
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(dlg.m_date, COleDateTime(2011, 10, 4, 10, 25, 47));
}

// The dialog shows before the store opens (a press of the start button at once); OK waits for it,
// so the date rules still see every saved prediction.
TEST_F(CSelectDateDlgTest, OkBeforeTheStoreOpenedSeesTheSavedPredictions)
{
    WriteUser("16");
    Save(COleDateTime(2011, 10, 5));
    // The first application closes its store so that a second one can open the same folder.
    app.CloseDatabase();
    CScriptedServices later;
    later.m_now = services.m_now;
    later.m_answers = {2};
    // The new application has its own services with the same clock and one cancel answer, and its
    // store is not opened before the dialog is built.
    CPredictApp next(later, folder.path(), backup.file("tanvel.bak"));
    CSelectDateDlg dlg(next);
    EXPECT_FALSE(next.m_history.IsOpen());
    Picker(dlg)->setDate(QDate(2011, 10, 5));
    Click(dlg, "1007");
    // OK opens the store itself, so the saved 10-05 prediction is found and kAgain is asked.
    EXPECT_TRUE(next.m_history.IsOpen());
    EXPECT_EQ(later.m_questions, Texts{kAgain});
    EXPECT_EQ(dlg.result(), 0) << "cancelled at the question: the dialog stays";
}

} // namespace
