#include "CUseTimeDlg.h"
#include "CPageHost.h"

#include "CPictureButton.h"
#include "CPredictApp.h"
#include "CSwitchPageEvent.h"
#include "casting/CastRules.h"
#include "ReadingFont.h"

#include <QLineEdit>

namespace tanvel {

namespace {

constexpr const char *kMethod = "时间起卦法";
constexpr const char *kAdvice = "\r\n\r\n  请端正坐姿，排除杂念，心中只想股票之事。\r\n\r\n  当感觉心澄意净之时，立即点击【起卦】。"
                                "\r\n\r\n  关于起卦的原则，可以参考帮助文档。";

} // namespace

CastingCounters &CUseTimeDlg::Counters()
{
    static CastingCounters counters;
    return counters;
}

CUseTimeDlg::CUseTimeDlg(CPredictApp &app, QObject *owner, QWidget *parent)
    : CCastingPage(app, owner, kStepTime, QStringLiteral("use_time.bmp"), QRect(235, 319, 85, 31), Counters(),
                   parent)
{
    auto *cast = AddButton("1000", QRect(98, 319, 85, 31), 170, 162);
    CPageHost::SetDefaultButton(this, cast);

    m_clock = new QLineEdit(this);
    m_clock->setObjectName(QStringLiteral("1041"));
    m_clock->setGeometry(537, 222, 134, 28);
    m_clock->setReadOnly(true);
    m_clock->setFrame(false);
    m_clock->setAlignment(Qt::AlignCenter);
    m_clock->setFocusPolicy(Qt::NoFocus);
    QFont font = HeiFont(25);
    font.setWeight(QFont::Black);
    m_clock->setFont(font);
    QPalette palette = m_clock->palette();
    palette.setColor(QPalette::Base, QColor(1, 68, 123));
    palette.setColor(QPalette::Text, QColor(190, 190, 190));
    m_clock->setPalette(palette);

    auto *advice = AddButton("1050", QRect(356, 322, 26, 25), 195, 194);

    connect(cast, &QPushButton::clicked, this, [this] { StartCast(); });
    connect(advice, &QPushButton::clicked, this, &CUseTimeDlg::OnAdvice);
}

CCastingPage::CastNumbers CUseTimeDlg::TakeNumbers()
{
    // The clock as the animation ends, not as 起卦 was clicked.
    const COleDateTime now = app().services().now();
    const int hour = now.GetHour();
    const int minute = now.GetMinute();
    const int second = now.GetSecond();
    m_clock->setText(QString::fromStdString(ClockText(hour, minute, second)));
    return {hour, minute + second};
}

std::string CUseTimeDlg::MethodText() const
{
    return kMethod;
}

QString CUseTimeDlg::MethodName() const
{
    return QString::fromUtf8(kMethod);
}

void CUseTimeDlg::PrepareCast()
{
    m_clock->clear();
}

void CUseTimeDlg::ClearOwnResult()
{
    m_clock->clear();
}

void CUseTimeDlg::OnAdvice()
{
    app().services().ask(kAdvice, true);
}

} // namespace tanvel
