/*
 * Shows the cast just made as three columns (main, mutual and changed hexagram), each with a name
 * label and upper and lower trigram pictures, over "use_finish.bmp". The constructor creates,
 * places and skins the controls, then fills them from the app's three hexagram engines only once,
 * so a later change to them does not reach this page. Confirm posts a switch from kStepConfirm to
 * kStepResult. Abandon asks first and posts kStepNone unless the answer is 2. The pictures array
 * is laid out so that column c uses index 2c for the upper trigram and 2c+1 for the lower one.
 */
#include "CUseFinishDlg.h"
#include "CPageHost.h"

#include "BitmapFile.h"
#include "CPictureButton.h"
#include "CPictureStatic.h"
#include "CPredictApp.h"
#include "CSwitchPageEvent.h"

#include <QPaintEvent>
#include <QPainter>

namespace tanvel {

namespace {

constexpr int kWidth = 810;
constexpr int kHeight = 590;
// Used for both text states of every label, so the text keeps one colour whichever state a label
// is in.
const QColor kLabelColour(225, 225, 225);

// Labels and pictures, column by column: main, mutual, changed.
constexpr std::array<QRect, 3> kLabelRects = {QRect(168, 128, 114, 32), QRect(319, 128, 114, 32),
                                              QRect(471, 128, 114, 32)};
constexpr std::array<int, 3> kLabelIds = {1081, 1082, 1083};
constexpr std::array<int, 3> kPictureX = {187, 338, 490};
constexpr int kUpperY = 168;
constexpr int kLowerY = 223;
// Upper then lower picture of each column.
constexpr std::array<int, 6> kPictureIds = {1021, 1022, 1023, 1024, 1025, 1026};

// Places a button and gives it its pair of picture faces in one call.
void Skin(CPictureButton *button, const QRect &place, int first, int second)
{
    button->setGeometry(place);
    button->SetPictureFaces(first, second);
}

} // namespace

CUseFinishDlg::CUseFinishDlg(CPredictApp &app, QObject *owner, QWidget *parent)
    : QWidget(parent), m_app(app), m_pOwner(owner)
{
    setObjectName("132");
    CreateControls();
    PlaceControls();
    SkinControls();
    ShowReading();
    ConnectControls();
}

void CUseFinishDlg::CreateControls()
{
    m_hint = new CPictureButton(this);
    m_hint->setObjectName("1052");
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i] = new CPictureButton(this);
        m_labels[i]->setObjectName(QString::number(kLabelIds[i]));
    }
    m_abandon = new CPictureButton(this);
    m_abandon->setObjectName("1015");
    m_confirm = new CPictureButton(this);
    m_confirm->setObjectName("1027");
    // Confirm is made the page's default button.
    CPageHost::SetDefaultButton(this, m_confirm);
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        m_pictures[i] = new CPictureStatic(this);
        m_pictures[i]->setObjectName(QString::number(kPictureIds[i]));
    }
}

void CUseFinishDlg::PlaceControls()
{
    setGeometry(0, 0, kWidth, kHeight);
    // Fixing the size after the geometry keeps the page at exactly 810 x 590.
    setFixedSize(kWidth, kHeight);
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setGeometry(kLabelRects[i]);
    // For column 1 this puts pictures 2 and 3 at x 338, y 168 and y 223. Each picture is 53 high,
    // so the two sit 2 px apart.
    for (std::size_t column = 0; column < 3; ++column) {
        m_pictures[2 * column]->setGeometry(kPictureX[column], kUpperY, 74, 53);
        m_pictures[2 * column + 1]->setGeometry(kPictureX[column], kLowerY, 74, 53);
    }
}

void CUseFinishDlg::SkinControls()
{
    m_font = QFont(QStringLiteral("宋体"));
    m_font.setPixelSize(20);
    m_font.setWeight(QFont::Black);
    // The labels are picture buttons used as plain text: transparent, with no border and with the
    // shared colour and bold 20 px font.
    for (CPictureButton *label : m_labels) {
        label->SetDrawTransparent();
        label->SetDrawBorder(false);
        label->SetColor(CPictureButton::TextIn, kLabelColour);
        label->SetColor(CPictureButton::TextOut, kLabelColour);
        label->setFont(m_font);
    }
    Skin(m_confirm, QRect(240, 415, 85, 31), 168, 160);
    Skin(m_abandon, QRect(457, 415, 85, 31), 181, 180);
    Skin(m_hint, QRect(710, 519, 26, 25), 195, 194);
}

void CUseFinishDlg::ShowReading()
{
    // The app's raw engine pointers are read without taking ownership; a null one leaves its
    // column blank.
    const std::array<const CGuaEngine *, 3> hexagrams = {m_app.m_pZhuGua.get(), m_app.m_pHuGua.get(),
                                                          m_app.m_pBianGua.get()};
    static constexpr std::array<const char *, 3> kPrefixes = {"主卦：", "互卦：", "变卦："};
    for (std::size_t i = 0; i < hexagrams.size(); ++i) {
        const CGuaEngine *gua = hexagrams[i];
        if (gua == nullptr) // no reading: the page shows its empty frame
            continue;
        // The label text is a fixed prefix followed by the engine's name, for example "主卦："
        // followed by the main hexagram's name.
        m_labels[i]->setText(QString::fromUtf8(kPrefixes[i]) + QString::fromStdString(gua->GetGuaName()));
        // 130 x 70 of the file, cut off by the control's size.
        m_pictures[2 * i]->SetBitmapFile(QString::fromStdString(gua->GetTopBitmap()), 130, 70, false);
        m_pictures[2 * i + 1]->SetBitmapFile(QString::fromStdString(gua->GetBottomBitmap()), 130, 70, false);
    }
}

void CUseFinishDlg::ConnectControls()
{
    connect(m_confirm, &QPushButton::clicked, this, &CUseFinishDlg::OnConfirm);
    connect(m_abandon, &QPushButton::clicked, this, &CUseFinishDlg::OnAbandon);
    connect(m_hint, &QPushButton::clicked, this, &CUseFinishDlg::OnHint);
}

void CUseFinishDlg::OnConfirm()
{
    PostSwitchPage(m_pOwner, kStepConfirm, kStepResult);
}

void CUseFinishDlg::OnAbandon()
{
    // Any answer other than 2 abandons the reading.
    if (m_app.services().ask(kAbandonText, false) != 2)
        PostSwitchPage(m_pOwner, kStepConfirm, kStepNone);
}

void CUseFinishDlg::OnHint()
{
    m_app.services().ask(kHintText, true);
}

void CUseFinishDlg::paintEvent(QPaintEvent *event)
{
    // Read at every paint; a missing file leaves the page bare.
    QPainter p(this);
    DrawBitmapFile(p, QStringLiteral("use_finish.bmp"), QRect(0, 0, kWidth, kHeight), event->rect());
}

} // namespace tanvel
