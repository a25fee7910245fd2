#include "COutcomeDlg.h"

#include "BitmapFile.h"
#include "CColorEdit.h"
#include "CPictureButton.h"
#include "CPredictApp.h"
#include "JournalLook.h"
#include "ReadingFont.h"

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>

namespace tanvel {

namespace {

constexpr int kWidth = 408;
constexpr int kHeight = 270;
const QRect kValueLabel(36, 160, 170, 28);

QString Signed(double change)
{
    return (change > 0 ? QStringLiteral("+") : QString()) + QString::number(change, 'f', 2);
}

} // namespace

COutcomeDlg::COutcomeDlg(CPredictApp &app, const JournalRow &row, QWidget *owner)
    : QDialog(owner ? owner : QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint), m_app(app),
      m_row(row)
{
    setObjectName("236");
    setFixedSize(kWidth, kHeight);
    setModal(true);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(16);
    setFont(font);

    m_info = JournalText(this, "1048", QRect(26, 30, 360, 122), QColor(200, 200, 200), 0, true);
    // Set as the notices and the reading's boxes are: lines apart, off the box's edge.
    m_info->setFont(ReadingFont(16));
    m_info->document()->setDocumentMargin(8);
    m_info->setPlainText(Description(row));

    m_value = new QLineEdit(this);
    m_value->setObjectName("1103");
    m_value->setGeometry(212, 160, 120, 28);
    m_value->setMaxLength(16);
    m_value->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(248, 241, 222); color: black; "
                                          "border: 1px solid rgb(196, 170, 118); padding: 0px 4px; }"));
    if (row.has_outcome)
        m_value->setText(Signed(row.change));

    m_ok = new CPictureButton(this);
    m_ok->setObjectName("1");
    m_ok->setDefault(true); // Enter in the value box presses it
    m_clear = new CPictureButton(this);
    m_clear->setObjectName("1104");
    m_cancel = new CPictureButton(this);
    m_cancel->setObjectName("2");
    const int xs[] = {44, 161, 278};
    CPictureButton *buttons[] = {m_ok, m_clear, m_cancel};
    const int faces[][2] = {{167, 159}, {213, 214}, {166, 158}};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setGeometry(xs[i], 215, 85, 31);
        buttons[i]->SetPictureFaces(faces[i][0], faces[i][1]);
        buttons[i]->setCursor(Qt::PointingHandCursor);
    }
    m_clear->setVisible(row.has_outcome || row.suspended); // nothing to clear yet

    connect(m_ok, &QPushButton::clicked, this, &COutcomeDlg::OnOk);
    connect(m_clear, &QPushButton::clicked, this, &COutcomeDlg::OnClear);
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(2); });
}

bool COutcomeDlg::IsFuture(CPredictApp &app, const HistoryRecord &record)
{
    return record.obj_date.DateOnly() > app.services().now().DateOnly();
}

std::string COutcomeDlg::WeekendNotice(const HistoryRecord &record)
{
    const int day = record.obj_date.GetDayOfWeek(); // 1 Sunday … 7 Saturday
    if (day != 1 && day != 7)
        return {};
    std::string notice = kWeekend;
    notice.replace(notice.find("%1"), 2, day == 7 ? "星期六" : "星期日");
    return notice;
}

QString COutcomeDlg::Description(const JournalRow &row)
{
    const HistoryRecord &r = row.record;
    const std::array<int, 3> s = RecordRatings(r);
    QString target = QString::fromStdString(PredictionTarget(r));
    target = target.isEmpty() ? QStringLiteral("大盘") : QStringLiteral("股票 ") + target;
    QString text = QStringLiteral("预测日期：%1-%2-%3（%4）\n主卦：%5　　动爻：%6\n涨势 %7　获利 %8　风险 %9")
                       .arg(r.obj_date.GetYear())
                       .arg(r.obj_date.GetMonth())
                       .arg(r.obj_date.GetDay())
                       .arg(target, QString::fromStdString(r.zhu_gua), QString::fromStdString(r.yao))
                       .arg(s[0])
                       .arg(s[1])
                       .arg(s[2]);
    const QString source = QString::fromStdString(OutcomeSourceText(row));
    const QString from = row.by_hand ? source : QStringLiteral("从 %1 导入").arg(source);
    if (row.has_outcome)
        text += QStringLiteral("\n已记录：%1%（%2）").arg(Signed(row.change), from);
    else if (row.suspended)
        text += QStringLiteral("\n已记录：停牌，不计入统计（%1）").arg(from);
    else
        text += QStringLiteral("\n请填入当天的实际涨跌幅。");
    return text;
}

int COutcomeDlg::exec()
{
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    m_value->setFocus();
    return QDialog::exec();
}

void COutcomeDlg::reject()
{
    done(2);
}

void COutcomeDlg::OnOk()
{
    double change = 0;
    if (!ParseOutcomeText(m_value->text().toStdString(), change)) {
        m_app.services().ask(kBadValue, true);
        m_value->setFocus();
        m_value->selectAll();
        return;
    }
    if (IsFuture(m_app, m_row.record)) {
        m_app.services().ask(kFuture, true);
        return;
    }
    if (const std::string weekend = WeekendNotice(m_row.record); !weekend.empty()) {
        m_app.services().ask(weekend, true);
        return;
    }
    if (m_app.SetOutcome(m_row.id, change))
        done(1);
}

void COutcomeDlg::OnClear()
{
    if (m_app.services().ask(kAskClear, false) != 1)
        return;
    if (m_app.ClearOutcome(m_row.id))
        done(1);
}

void COutcomeDlg::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    DrawBitmapFile(p, QStringLiteral("use_ask.bmp"), QRect(0, 0, kWidth, kHeight), event->rect());
    p.setPen(QColor(244, 210, 126));
    p.setFont(font());
    p.drawText(kValueLabel, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("实际涨跌幅（%）："));
}

} // namespace tanvel
