#include "CUseNumDlg.h"
#include "CPageHost.h"

#include "CPictureButton.h"
#include "CPredictApp.h"
#include "CSwitchPageEvent.h"
#include "casting/CastRules.h"

#include <QLineEdit>

namespace tanvel {

namespace {

constexpr const char *kMethod = "数字起卦法";
constexpr const char *kAdvice = "\r\n\r\n  请端正坐姿，排除杂念，心中只想股票之事。\r\n\r\n  当感觉心澄意净之时，立即点击【起卦】。"
                                "\r\n\r\n  关于起卦的原则，可以参考帮助文档。";

// The digit boxes: there is no box 1051.
constexpr struct {
    const char *number;
    int x;
} kBoxes[] = {{"1050", 498}, {"1052", 536}, {"1053", 574}, {"1054", 611}, {"1055", 650}, {"1056", 687}};

} // namespace

CastingCounters &CUseNumDlg::Counters()
{
    static CastingCounters counters;
    return counters;
}

CUseNumDlg::CUseNumDlg(CPredictApp &app, QObject *owner, QWidget *parent)
    : CCastingPage(app, owner, kStepNumber, QStringLiteral("use_num.bmp"), QRect(235, 319, 85, 31), Counters(),
                   parent)
{
    auto *cast = AddButton("1000", QRect(98, 319, 85, 31), 170, 162);
    CPageHost::SetDefaultButton(this, cast);
    auto *advice = AddButton("1112", QRect(356, 322, 26, 25), 195, 194);

    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(kBoxes[i].number));
        box->setGeometry(kBoxes[i].x, 219, 23, 22);
        box->setReadOnly(true);
        box->setFrame(false);
        box->setAlignment(Qt::AlignCenter);
        box->setFocusPolicy(Qt::NoFocus);
        box->setTextMargins(0, 0, 0, 0);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, QColor(1, 68, 123));
        palette.setColor(QPalette::Text, QColor(220, 220, 220));
        box->setPalette(palette);
        m_boxes[i] = box;
    }
    ShowDigits();

    connect(cast, &QPushButton::clicked, this, [this] { StartCast(); });
    connect(advice, &QPushButton::clicked, this, &CUseNumDlg::OnAdvice);
}

void CUseNumDlg::ShowDigits()
{
    const std::array<int, 6> digits = GetDigits();
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(QString::number(digits[i]));
}

CCastingPage::CastNumbers CUseNumDlg::TakeNumbers()
{
    // Drawn as the animation ends; the previous digits stay on screen until then.
    CCastRandom random = NewRandom();
    const std::array<int, 6> d = DrawDigits(random);
    m_num1 = d[0];
    m_num2 = d[1];
    m_num3 = d[2];
    m_num4 = d[3];
    m_num5 = d[4];
    m_num6 = d[5];
    ShowDigits();
    return {m_num1 + m_num2 + m_num3, m_num4 + m_num5 + m_num6};
}

std::string CUseNumDlg::MethodText() const
{
    return kMethod;
}

QString CUseNumDlg::MethodName() const
{
    return QString::fromUtf8(kMethod);
}

void CUseNumDlg::OnAdvice()
{
    app().services().ask(kAdvice, true);
}

} // namespace tanvel
