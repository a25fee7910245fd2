// The result page: the reading's names, pictures, texts and analyses, the selection marks of the
// text buttons, saving once (and a failed save that keeps the page unsaved), finishing with its
// save question, the viewing mode, the advice and score windows placed from the score button, and
// long analyses that scroll.

#include "CUseResultDlg.h"

#include "CBitmapEdit.h"
#include "CColorEdit.h"
#include "CPictureButton.h"
#include "CPictureStatic.h"
#include "CUseAdviceDlg.h"
#include "CUseScoreDlg.h"
#include "ResultPagesFixture.h"
#include "WindowFit.h"
#include "casting/TextCatalogue.h"
#include "base/Utf8Path.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

using namespace tanvel;
using tanvel::ShowsFace;
using tanvel::SwitchRecorder;

namespace {

const std::string kSavedNotice = "\r\n\r\n    预测结果已被保存到数据库中！\r\n    您可以到【以往预测】中查看。";
const std::string kSaveQuestion =
    "\r\n\r\n\r\n    是否保存预测结果，以备以后查看？\r\n    点击【确定】保存，点击【取消】不保存。";
const QColor kLit(240, 240, 240);
const QColor kDim(170, 170, 170);

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class CUseResultDlgTest : public resultpages::ReadingTest {
protected:
    template <typename T = CPictureButton>
    static T *Control(QWidget &page, const char *id)
    {
        return page.findChild<T *>(QString::fromLatin1(id));
    }
    static QString TextBox(QWidget &page) { return Control<CBitmapEdit>(page, "1035")->toPlainText(); }
    static QString AnalysisBox(QWidget &page) { return Control<CBitmapEdit>(page, "1036")->toPlainText(); }
    static void Click(QWidget &page, const char *id) { QTest::mouseClick(Control(page, id), Qt::LeftButton); }

    // The analysis of a hexagram as the box shows it.
    static QString Analysis(const char *heading, const CGuaEngine &gua)
    {
        return QString::fromUtf8(heading) + Utf8(gua.GetDescription()) + "\n\n【梅花易数】" + Utf8(gua.m_analysis);
    }

    SwitchRecorder owner;
};

TEST_F(CUseResultDlgTest, OpensOnTheMainJudgementAndAnalysis)
{
    CUseResultDlg page(app, &owner, false);
    EXPECT_EQ(page.size(), QSize(810, 590));

    struct Label {
        const char *id;
        QRect place;
        const char *text;
    };
    for (const Label &l : {Label{"1081", QRect(185, 32, 90, 20), "主卦：乾"}, Label{"1082", QRect(344, 32, 90, 20), "互卦：乾"},
                           Label{"1083", QRect(505, 32, 90, 20), "变卦：姤"}}) {
        CPictureButton *label = Control(page, l.id);
        ASSERT_NE(label, nullptr) << l.id;
        EXPECT_EQ(label->geometry(), l.place) << l.id;
        EXPECT_EQ(label->text(), QString::fromUtf8(l.text));
        EXPECT_EQ(label->GetColor(CPictureButton::TextOut), QColor(225, 225, 225));
        EXPECT_EQ(label->GetColor(CPictureButton::TextIn), QColor(225, 225, 225));
        EXPECT_EQ(label->font().pixelSize(), 15);
        EXPECT_EQ(label->font().weight(), QFont::Black);
    }

    struct Picture {
        const char *id;
        QPoint at;
        const char *file;
    };
    for (const Picture &p : {Picture{"1029", {202, 62}, "L乾.bmp"}, Picture{"1030", {202, 104}, "L乾.bmp"},
                             Picture{"1031", {362, 62}, "L乾.bmp"}, Picture{"1032", {362, 104}, "L乾.bmp"},
                             Picture{"1033", {522, 62}, "L乾.bmp"}, Picture{"1034", {522, 104}, "L巽.bmp"}}) {
        auto *picture = Control<CPictureStatic>(page, p.id);
        ASSERT_NE(picture, nullptr) << p.id;
        EXPECT_EQ(picture->geometry(), QRect(p.at, QSize(56, 40))) << p.id;
        EXPECT_EQ(picture->GetFileName(), QString::fromUtf8(p.file)) << p.id;
    }

    auto *text = Control<CBitmapEdit>(page, "1035");
    auto *analysis = Control<CBitmapEdit>(page, "1036");
    EXPECT_EQ(text->geometry(), QRect(60, 368, 660, 48));
    EXPECT_EQ(text->GetBackground(), 178);
    EXPECT_EQ(analysis->geometry(), QRect(60, 475, 660, 90));
    EXPECT_EQ(analysis->GetBackground(), 179);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(analysis->isReadOnly());

    EXPECT_EQ(TextBox(page), "【主卦】乾：元亨，利贞。");
    EXPECT_EQ(page.m_gua_text, "【主卦】乾：元亨，利贞。");
    // Description, a blank line, then the body/use sentence under its own heading.
    const QString description = Utf8(app.m_pZhuGua->GetDescription());
    EXPECT_TRUE(description.startsWith("这个卦是同卦（下乾上乾）相叠。"));
    ASSERT_FALSE(app.m_pZhuGua->m_analysis.empty());
    EXPECT_EQ(page.m_analysis_text,
              "【主卦分析】" + description + "\r\n\r\n【梅花易数】" + Utf8(app.m_pZhuGua->m_analysis));
    EXPECT_EQ(AnalysisBox(page), Analysis("【主卦分析】", *app.m_pZhuGua));

    // 主卦卦辞 and 主卦分析 are the light captions of their groups.
    const std::map<std::string, QColor> marks = {{"1084", kLit}, {"1085", kDim}, {"1086", kDim}, {"1087", kDim},
                                                 {"1090", kLit}, {"1089", kDim}, {"1088", kDim}};
    for (const auto &[id, colour] : marks)
        EXPECT_EQ(Control(page, id.c_str())->GetColor(CPictureButton::TextOut), colour) << id;
    EXPECT_FALSE(page.m_saved);
}

TEST_F(CUseResultDlgTest, TextButtonsFillTheirBoxAndMoveTheirGroupsMark)
{
    // 无妄 (25) over the mutual 渐 (53) and the changed 履 (10), line 2: every hexagram differs, so
    // a text taken from the wrong one shows.
    app.SetCurrentRecord(1, 4, 2, "时间起卦法", "无");
    using namespace TextCatalogue;
    struct Case {
        const char *id;
        QRect place;
        const char *caption;
        std::function<QString()> expected;
        bool analysis; // which box: the text box or the analysis box
    };
    const Case cases[] = {
        {"1085", {134, 331, 56, 16}, "动爻爻辞", [] { return "【动爻】" + Utf8(GetText(YaoTextId(25, 2))); }, false},
        {"1088", {222, 437, 56, 16}, "变卦分析", [this] { return Analysis("【变卦分析】", *app.m_pBianGua); }, true},
        {"1086", {222, 331, 56, 16}, "互卦卦辞", [] { return "【互卦】" + Utf8(GetText(JudgmentId(53))); }, false},
        {"1087", {310, 331, 56, 16}, "变卦卦辞", [] { return "【变卦】" + Utf8(GetText(JudgmentId(10))); }, false},
        {"1089", {134, 437, 56, 16}, "互卦分析", [this] { return Analysis("【互卦分析】", *app.m_pHuGua); }, true},
        {"1084", {46, 331, 56, 16}, "主卦卦辞", [] { return "【主卦】" + Utf8(GetText(JudgmentId(25))); }, false},
        {"1090", {46, 437, 56, 16}, "主卦分析", [this] { return Analysis("【主卦分析】", *app.m_pZhuGua); }, true},
    };
    ASSERT_EQ(app.m_pHuGua->GetGuaNo(), 53);
    ASSERT_EQ(app.m_pBianGua->GetGuaNo(), 10);
    CUseResultDlg page(app, &owner, false);
    static constexpr std::array<const char *, 4> kTextGroup = {"1084", "1085", "1086", "1087"};
    static constexpr std::array<const char *, 3> kAnalysisGroup = {"1090", "1089", "1088"};
    std::string litText = "1084";
    std::string litAnalysis = "1090";
    for (const Case &c : cases) {
        CPictureButton *button = Control(page, c.id);
        ASSERT_NE(button, nullptr) << c.id;
        EXPECT_EQ(button->geometry(), c.place) << c.id;
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption)) << c.id;
        EXPECT_EQ(button->GetColor(CPictureButton::TextIn), kLit) << c.id;
        EXPECT_FALSE(button->IsDrawBorder()) << c.id;
        const QString textBefore = TextBox(page);
        const QString analysisBefore = AnalysisBox(page);

        Click(page, c.id);
        (c.analysis ? litAnalysis : litText) = c.id;
        EXPECT_EQ(c.analysis ? AnalysisBox(page) : TextBox(page), c.expected()) << c.id;
        EXPECT_EQ(c.analysis ? TextBox(page) : AnalysisBox(page), c.analysis ? textBefore : analysisBefore) << c.id;
        // Exactly one light caption per group; the other group keeps its mark.
        for (const char *id : kTextGroup)
            EXPECT_EQ(Control(page, id)->GetColor(CPictureButton::TextOut), id == litText ? kLit : kDim)
                << "after " << c.id << ", " << id;
        for (const char *id : kAnalysisGroup)
            EXPECT_EQ(Control(page, id)->GetColor(CPictureButton::TextOut), id == litAnalysis ? kLit : kDim)
                << "after " << c.id << ", " << id;
    }
}

TEST_F(CUseResultDlgTest, ChangingLineTextOfTheReading)
{
    CUseResultDlg page(app, &owner, false);
    Click(page, "1085");
    EXPECT_EQ(TextBox(page), "【动爻】初九　　潜龙，勿用。");
    EXPECT_EQ(page.m_gua_text, "【动爻】初九　　潜龙，勿用。");
}

TEST_F(CUseResultDlgTest, ButtonsSitInPlaceWithTheirFaces)
{
    struct Case {
        bool viewing;
        const char *id;
        QRect place;
        int hovered;
        int normal;
    };
    const Case cases[] = {
        {false, "1016", {44, 243, 85, 31}, 140, 205},  // 保存
        {false, "1015", {665, 243, 85, 31}, 165, 157}, // 完成
        {true, "1015", {665, 243, 85, 31}, 185, 184},  // 查看完毕
        {false, "1100", {301, 204, 60, 60}, 201, 203}, // 卦象综评
        {false, "1099", {433, 204, 60, 60}, 200, 202}, // 决策建议
        {false, "1052", {721, 319, 26, 25}, 195, 194}, // hint
        {false, "1116", {665, 165, 85, 31}, 231, 232}, // 保存图片
        {true, "1116", {665, 165, 85, 31}, 231, 232},
        {false, "1117", {665, 204, 85, 31}, 233, 234}, // 复制图片
        {true, "1117", {665, 204, 85, 31}, 233, 234},
    };
    for (const Case &c : cases) {
        CUseResultDlg page(app, &owner, c.viewing);
        ASSERT_TRUE(ShowActive(&page));
        CPictureButton *button = Control(page, c.id);
        ASSERT_NE(button, nullptr) << c.id;
        EXPECT_EQ(button->geometry(), c.place) << c.id;
        EXPECT_TRUE(ShowsFace(button, c.normal)) << c.id << " viewing " << c.viewing;
        resultpages::Hover(button, true);
        EXPECT_TRUE(ShowsFace(button, c.hovered)) << c.id << " viewing " << c.viewing;
        resultpages::Hover(button, false);
    }
}

TEST_F(CUseResultDlgTest, SavesOnceAndSaysSoEachTime)
{
    CUseResultDlg page(app, &owner, false);
    Click(page, "1016");
    EXPECT_TRUE(page.m_saved);
    ASSERT_EQ(Rows(), 1);
    const HistoryRecord &row = app.m_history.m_records[1];
    EXPECT_EQ(row.obj_date, COleDateTime(2011, 10, 4));
    EXPECT_EQ(row.zhu_gua, "乾");
    EXPECT_EQ(row.yao, "初爻动");
    EXPECT_EQ(row.hu_gua, "乾");
    EXPECT_EQ(row.bian_gua, "姤");
    EXPECT_EQ(row.make_gua_way, "时间起卦法");
    EXPECT_EQ(row.peihe_way, "无");

    Click(page, "1016");
    EXPECT_EQ(Rows(), 1) << "a second press saves nothing";
    EXPECT_EQ(services.m_questions, (std::vector<std::string>{kSavedNotice, kSavedNotice}));
    EXPECT_TRUE(services.m_alerts.empty());
    EXPECT_TRUE(owner.Delivered().empty());
}

TEST_F(CUseResultDlgTest, FinishAsksToSaveAnUnsavedNewReadingOnly)
{
    struct Case {
        const char *name;
        bool viewing;
        bool saveFirst;
        int answer;
        std::vector<std::string> questions; // including the save press's notice
        int newRows;
    };
    const Case cases[] = {
        {"cancel", false, false, 2, {kSaveQuestion}, 0},
        {"ok", false, false, 1, {kSaveQuestion, kSavedNotice}, 1},
        {"already saved", false, true, 2, {kSavedNotice}, 1},
        {"viewing", true, false, 1, {}, 0},
    };
    for (const Case &c : cases) {
        SwitchRecorder recorder;
        services.m_questions.clear();
        const int rowsBefore = Rows();
        CUseResultDlg page(app, &recorder, c.viewing);
        if (c.saveFirst)
            Click(page, "1016");
        services.m_answers = {c.answer};
        Click(page, "1015");
        EXPECT_EQ(services.m_questions, c.questions) << c.name;
        EXPECT_EQ(Rows() - rowsBefore, c.newRows) << c.name;
        EXPECT_EQ(recorder.Delivered(), (std::vector<SwitchRecorder::Switch>{{15, 0}})) << c.name;
    }
    EXPECT_TRUE(services.m_alerts.empty());
}

TEST_F(CUseResultDlgTest, ViewingOffersNoSave)
{
    CUseResultDlg page(app, &owner, true);
    ASSERT_TRUE(ShowActive(&page));
    CPictureButton *save = Control(page, "1016");
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isVisible());
    Click(page, "1015");
    EXPECT_TRUE(services.m_questions.empty());
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(owner.Delivered(), (std::vector<SwitchRecorder::Switch>{{15, 0}}));
}

// A save that fails leaves the page as it was before: no notice of success, the save can be tried
// again, and finishing still asks; answering OK to that question keeps the page, so the reading the
// user wanted kept is not thrown away.
TEST_F(CUseResultDlgTest, FailedSaveKeepsThePageUnsaved)
{
    CUseResultDlg page(app, &owner, false);
    ASSERT_TRUE(ShowActive(&page));
    app.m_history.Close();

    Click(page, "1016");
    EXPECT_FALSE(page.m_saved);
    ASSERT_FALSE(services.m_alerts.empty());
    EXPECT_EQ(services.m_alerts.front(), "保存失败!");
    EXPECT_TRUE(services.m_questions.empty()) << "no notice of success";
    EXPECT_TRUE(Control(page, "1016")->isVisible());
    EXPECT_TRUE(Control(page, "1016")->isEnabled());

    services.m_alerts.clear();
    services.m_answers = {1};
    Click(page, "1015");
    EXPECT_EQ(services.m_questions, std::vector<std::string>{kSaveQuestion});
    ASSERT_FALSE(services.m_alerts.empty());
    EXPECT_EQ(services.m_alerts.front(), "保存失败!");
    EXPECT_TRUE(owner.Delivered().empty()) << "the page stays after a failed save on finishing";

    // Once the database is back, the same page saves, and finishing no longer asks.
    ASSERT_TRUE(app.m_history.Open(app.databasePath()));
    services.m_questions.clear();
    Click(page, "1016");
    EXPECT_TRUE(page.m_saved);
    EXPECT_EQ(Rows(), 1);
    Click(page, "1015");
    EXPECT_EQ(services.m_questions, std::vector<std::string>{kSavedNotice});
    EXPECT_EQ(owner.Delivered(), (std::vector<SwitchRecorder::Switch>{{15, 0}}));

    // Cancel after a failed save closes the page without a row.
    SwitchRecorder recorder;
    CUseResultDlg second(app, &recorder, false);
    app.m_history.Close();
    Click(second, "1016");
    services.m_answers = {2};
    Click(second, "1015");
    EXPECT_EQ(recorder.Delivered(), (std::vector<SwitchRecorder::Switch>{{15, 0}}));
}

TEST_F(CUseResultDlgTest, HintIsANotice)
{
    CUseResultDlg page(app, &owner, false);
    services.m_answers = {2}; // a notice never takes an answer
    Click(page, "1052");
    EXPECT_EQ(services.m_questions,
              std::vector<std::string>{"\r\n 提示：\r\n\r\n    卦辞、爻辞和卦象分析，这部分的内容只供易学爱好者研究。\r\n"
                                       "    对一般用户来说有直接作用的是“决策建议”和“卦象综评”。"});
    EXPECT_EQ(services.m_answers.size(), 1u);
    EXPECT_TRUE(owner.Delivered().empty());
}

// Both windows open above the score button: 156 pixels left of it and 200 up, on the screen.
TEST_F(CUseResultDlgTest, AdviceAndScoreOpenFromTheScoreButton)
{
    CUseResultDlg page(app, &owner, false);
    page.move(300, 260);
    ASSERT_TRUE(ShowActive(&page));
    const QPoint expected = Control(page, "1100")->mapToGlobal(QPoint(0, 0)) - QPoint(156, 200);
    ASSERT_EQ(expected, page.mapToGlobal(QPoint(301 - 156, 204 - 200)));

    struct Case {
        const char *button;
        std::function<void(QWidget *)> check;
    };
    const Case cases[] = {
        {"1099",
         [this](QWidget *w) {
             auto *advice = qobject_cast<CUseAdviceDlg *>(w);
             ASSERT_NE(advice, nullptr);
             EXPECT_EQ(advice->findChild<CColorEdit *>("1098")->toPlainText(),
                       QString::fromStdString(app.m_current.m_advice));
         }},
        {"1100",
         [](QWidget *w) {
             auto *score = qobject_cast<CUseScoreDlg *>(w);
             ASSERT_NE(score, nullptr);
             EXPECT_EQ(score->m_target, (std::array<int, 3>{75, 70, 40}));
             EXPECT_TRUE(score->animationTimer()->isActive());
         }},
    };
    for (const Case &c : cases) {
        bool seen = false;
        QTimer::singleShot(0, &page, [&] {
            QWidget *w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr) << c.button;
            seen = true;
            // Where the page puts it, moved only as far as it takes to lie wholly on the screen.
            EXPECT_EQ(w->size(), QSize(502, 302)) << c.button;
            const QRect area = DialogArea(*w);
            EXPECT_TRUE(area.contains(w->geometry())) << c.button;
            EXPECT_EQ(w->pos(), InsideArea(QRect(expected, w->size()), area).topLeft()) << c.button;
            c.check(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        Click(page, c.button);
        EXPECT_TRUE(seen) << c.button;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.button;
    }
    EXPECT_TRUE(owner.Delivered().empty());
}

// The longest main-hexagram analysis of any reading still shows whole: it wraps to the box's
// width and scrolls to its last line.
TEST_F(CUseResultDlgTest, LongAnalysesScrollAndAreNotCut)
{
    int bestUpper = 1, bestLower = 1;
    std::size_t longest = 0;
    for (int upper = 1; upper <= 8; ++upper)
        for (int lower = 1; lower <= 8; ++lower) {
            app.SetCurrentRecord(upper, lower, 1, "时间起卦法", "无");
            const std::size_t length = app.m_pZhuGua->GetDescription().size() + app.m_pZhuGua->m_analysis.size();
            if (length > longest) {
                longest = length;
                bestUpper = upper;
                bestLower = lower;
            }
        }
    app.SetCurrentRecord(bestUpper, bestLower, 1, "时间起卦法", "无");
    CUseResultDlg page(app, &owner, false);
    ASSERT_TRUE(ShowActive(&page));
    auto *box = Control<CBitmapEdit>(page, "1036");
    EXPECT_EQ(box->toPlainText(), Analysis("【主卦分析】", *app.m_pZhuGua));
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0) << "lines wrap";
    ASSERT_GT(box->verticalScrollBar()->maximum(), 0) << "too long for the box, so it scrolls";
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    const QRect last = box->cursorRect(end);
    EXPECT_GE(last.top(), 0);
    EXPECT_LE(last.bottom(), box->viewport()->height());
}

// The reading as a picture: written where the user chose, as a PNG, for a new reading and a saved
// one; the next save dialog opens in that folder.
TEST_F(CUseResultDlgTest, SavePictureWritesThePngAndRemembersItsFolder)
{
    TempFolder pictures;
    CUseResultDlg fresh(app, &owner, false);
    services.m_save_answers = {pictures.file("给老王")};
    Click(fresh, "1116");
    ASSERT_EQ(services.m_save_offers.size(), 1u);
    EXPECT_EQ(PathUtf8(Utf8Path(services.m_save_offers[0]).filename()), "周易Quillon-2011-10-04-乾.png");
    const QString written = QString::fromStdString(pictures.file("给老王.png"));
    const QImage picture(written);
    EXPECT_EQ(picture.width(), 1080);
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), fresh.ReadingPicture().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(services.m_questions.back(), QString::fromUtf8(CUseResultDlg::kPictureSaved).arg(written).toStdString());
    EXPECT_EQ(Rows(), 0) << "a picture is not a saved prediction";

    CUseResultDlg saved(app, &owner, true);
    services.m_save_answers = {pictures.file("again.PNG")};
    Click(saved, "1116");
    ASSERT_EQ(services.m_save_offers.size(), 2u);
    // Either separator on Windows.
    EXPECT_EQ(PathUtf8(Utf8Path(services.m_save_offers[1]).make_preferred()), pictures.file("周易Quillon-2011-10-04-乾.png"));
    EXPECT_EQ(QImage(QString::fromStdString(pictures.file("again.PNG"))).width(), 1080);
}

TEST_F(CUseResultDlgTest, SavePictureCancelledOrFailed)
{
    TempFolder pictures;
    std::ofstream(pictures.file("plain")) << "a file, not a folder";
    CUseResultDlg page(app, &owner, false);

    Click(page, "1116"); // the dialog cancelled
    EXPECT_TRUE(services.m_questions.empty());

    const std::string inside = pictures.file("plain") + "/卦.png";
    services.m_save_answers = {inside};
    Click(page, "1116");
    EXPECT_FALSE(std::filesystem::exists(inside));
    ASSERT_EQ(services.m_questions.size(), 1u);
    EXPECT_EQ(services.m_questions[0],
              QString::fromUtf8(CUseResultDlg::kPictureFailed).arg(QString::fromStdString(inside)).toStdString());
    // Nothing was saved, so nothing is remembered: the next dialog opens where the first did.
    services.m_save_answers.clear();
    Click(page, "1116");
    ASSERT_EQ(services.m_save_offers.size(), 3u);
    EXPECT_EQ(services.m_save_offers[2], services.m_save_offers[0]);
}

TEST_F(CUseResultDlgTest, CopyPicturePutsItOnTheClipboard)
{
    CUseResultDlg page(app, &owner, true);
    QGuiApplication::clipboard()->clear();
    Click(page, "1117");
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.width(), 1080);
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), page.ReadingPicture().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(services.m_questions.back(), CUseResultDlg::kPictureCopied);
}

TEST_F(CUseResultDlgTest, PaintsItsBackgroundFile)
{
    CUseResultDlg page(app, &owner, false);
    for (const QPoint p : {QPoint(5, 5), QPoint(90, 50), QPoint(700, 89), QPoint(400, 300), QPoint(800, 580)})
        EXPECT_TRUE(resultpages::PaintsBackground(&page, "use_result.bmp", p)) << p.x() << "," << p.y();
}

} // namespace
