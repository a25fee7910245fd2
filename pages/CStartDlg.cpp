/*
 * Builds the first page of a prediction: three method buttons, four information buttons, Next and
 * Back, and a 204 x 204 animation over a "start.bmp" background. The constructor creates, places,
 * skins and connects the controls in that order, since each later step uses the pointers the first
 * one fills, and then starts the frame timer. Choosing a method stores its number and redraws the
 * three buttons so that only the chosen one shows the chosen face. Next refuses while no method is
 * chosen and otherwise posts a page switch to the owner carrying the method number.
 */
#include "CStartDlg.h"

#include "BitmapFile.h"
#include "CPictureButton.h"
#include "CPictureStatic.h"
#include "CPredictApp.h"
#include "CSwitchPageEvent.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace tanvel {

namespace {

constexpr int kWidth = 810;
constexpr int kHeight = 590;
constexpr int kChosen = 155;
constexpr int kNotChosen = 172;
constexpr int kAnimationSize = 204;

// The method buttons by method number - 1, and the word each information button gives.
constexpr const char *kMethodIds[] = {"1049", "1050", "1051"};
// The y of each method button, all at x 182; the information buttons sit just beside these rows at
// x 363.
constexpr int kMethodRows[] = {360, 390, 422};

// The first three entries line up with the methods by index; the fourth, at x 575, is a general
// tip for all methods.
const struct {
    const char *id;
    int x, y;
    const char *text;
} kInfos[] = {
    {"1052", 363, 356,
     "\r\n 【时间起卦法】\r\n\r\n    是一种比较常用的周易起卦方法。\r\n"
     "    方法是：当用户在排除杂念，心中只想所测之事，达到意念集中的时候，点击起卦，以这一瞬间的时间作为起卦依据。"},
    {"1053", 363, 388,
     "\r\n 【数字起卦法】\r\n\r\n    是一种比较常用的周易起卦方法。\r\n"
     "    方法是：当用户在排除杂念，心中只想所测之事，达到意念集中的时候，点击起卦，在这一瞬间电脑系统会生成一串数字，"
     "以这一串数字作为起卦依据。"},
    {"1054", 363, 420,
     "\r\n 【测字起卦法】\r\n\r\n    是一种比较常用，也是一种比较传统的周易起卦方法。\r\n"
     "    方法是：当用户在排除杂念，心中只想所测之事，达到意念集中的时候，依靠自己的直觉选择两个汉字，"
     "根据这两个汉字的繁体笔划及五行属性来起卦。"},
    {"1055", 575, 356,
     "\r\n 提示：\r\n\r\n    三种起卦方法本身没有好坏之分。\r\n    但对特定的用户来说，有可能某一种起卦法最适合他。\r\n"
     "    您可以通过多次使用再进行比较，以确定一种最适合自己的起卦法。"},
};

constexpr const char *kNoMethod = "\r\n\r\n\r\n\r\n          请先选择一种起卦方式。";

} // namespace

CStartDlg::CStartDlg(CPredictApp &app, QObject *owner, QWidget *parent)
    : QWidget(parent), m_pOwner(owner), m_app(app), m_animation_timer(new QTimer(this))
{
    setObjectName("130");
    setFixedSize(kWidth, kHeight);

    CreateControls();
    PlaceControls();
    SkinControls();
    ConnectControls();
    // The first tick comes after one period, so the animation shows nothing until then.
    m_animation_timer->start(kFramePeriodMs);
}

void CStartDlg::CreateControls()
{
    const auto button = [this](const char *id) {
        auto *b = new CPictureButton(this);
        b->setObjectName(id);
        return b;
    };
    for (std::size_t i = 0; i < m_methods.size(); ++i)
        m_methods[i] = button(kMethodIds[i]);
    for (std::size_t i = 0; i < m_infos.size(); ++i)
        m_infos[i] = button(kInfos[i].id);
    m_next = button("1011");
    m_back = button("1012");
    m_animation = new CPictureStatic(this);
    m_animation->setObjectName("1013");
}

void CStartDlg::PlaceControls()
{
    for (std::size_t i = 0; i < m_methods.size(); ++i)
        m_methods[i]->setGeometry(182, kMethodRows[i], 18, 18);
    for (std::size_t i = 0; i < m_infos.size(); ++i)
        m_infos[i]->setGeometry(kInfos[i].x, kInfos[i].y, 26, 25);
    m_next->setGeometry(253, 495, 85, 31);
    m_back->setGeometry(424, 495, 85, 31);
    m_animation->setGeometry(274, 81, kAnimationSize, kAnimationSize);
}

void CStartDlg::SkinControls()
{
    const auto skin = [](CPictureButton *b, int first, int second) { b->SetPictureFaces(first, second); };
    for (CPictureButton *b : m_methods)
        skin(b, kNotChosen, 0);
    for (CPictureButton *b : m_infos)
        skin(b, 195, 194);
    skin(m_next, 171, 163);
    skin(m_back, 164, 156);
}

void CStartDlg::ConnectControls()
{
    for (std::size_t i = 0; i < m_methods.size(); ++i) {
        // Buttons count from 1 so that 0 in m_method can mean no choice yet.
        const int method = static_cast<int>(i) + 1;
        connect(m_methods[i], &QPushButton::clicked, this, [this, method] { ChooseMethod(method); });
    }
    for (std::size_t i = 0; i < m_infos.size(); ++i) {
        const char *text = kInfos[i].text;
        connect(m_infos[i], &QPushButton::clicked, this, [this, text] { m_app.services().ask(text, true); });
    }
    connect(m_next, &QPushButton::clicked, this, &CStartDlg::OnNext);
    // Back passes kStepNone, whereas Next passes the method number.
    connect(m_back, &QPushButton::clicked, this, [this] { PostSwitchPage(m_pOwner, kStepMethod, kStepNone); });
    connect(m_animation_timer, &QTimer::timeout, this, &CStartDlg::OnAnimationTimer);
}

// m_frame is a public static, so the range check stops a value outside 1..24 from naming a file.
// The wrap after it brings any value back into range: at 24 the tick shows "24.bmp" and the next
// tick shows "1.bmp".
void CStartDlg::OnAnimationTimer()
{
    // Setting the file repaints the picture.
    if (m_frame >= 1 && m_frame <= kFrames)
        m_animation->SetBitmapFile(QString::number(m_frame) + ".bmp", kAnimationSize, kAnimationSize, false);
    if (++m_frame > kFrames)
        m_frame = 1;
}

void CStartDlg::ChooseMethod(int method)
{
    // A method outside 1..3 is still stored, and it leaves every button on the unchosen face.
    m_method = method;
    // For method 2, button 1 gets kChosen while buttons 0 and 2 get kNotChosen.
    for (std::size_t i = 0; i < m_methods.size(); ++i)
        m_methods[i]->SetBitmaps(static_cast<int>(i) + 1 == method ? kChosen : kNotChosen, Qt::white, 0, Qt::white);
}

void CStartDlg::OnNext()
{
    // The page stays as it is; only the message appears.
    if (m_method == 0) {
        m_app.services().ask(kNoMethod, true);
        return;
    }
    PostSwitchPage(m_pOwner, kStepMethod, m_method);
}

void CStartDlg::paintEvent(QPaintEvent *event)
{
    // Read at every paint; a missing file leaves the page bare.
    QPainter p(this);
    DrawBitmapFile(p, QStringLiteral("start.bmp"), QRect(0, 0, kWidth, kHeight), event->rect());
}

} // namespace tanvel
