#include "CUseScoreDlg.h"

#include "BitmapFile.h"
#include "CColorEdit.h"
#include "CPictureButton.h"
#include "CPredictApp.h"
#include "WindowFit.h"
#include "journal/CJournalBandNotes.h"
#include "journal/JournalRow.h"
#include "ReadingFont.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace tanvel {

namespace {

constexpr int kWidth = 502;
constexpr int kHeight = 302;
// The journal's three lines under the bars, set apart as in the reading's boxes: the window grows
// by this to hold them above its frame.
const QRect kNotes(40, 244, 388, 3 * CJournalBandNotes::kLinePitch + 4);
constexpr int kNotesExtra = 26;

// Where a bar changes colour: dark blue up to 25, light blue to 50, pink to 75, red above.
struct BarColour {
    int step;
    QRgb colour;
};
constexpr std::array<BarColour, 4> kBarColours = {{
    {1, qRgb(30, 30, 170)},
    {26, qRgb(95, 95, 250)},
    {51, qRgb(255, 60, 140)},
    {76, qRgb(230, 10, 80)},
}};

} // namespace

QColor CUseScoreDlg::StepColour(int step)
{
    for (const BarColour &c : kBarColours)
        if (c.step == step)
            return QColor::fromRgb(c.colour);
    return {};
}

QColor CUseScoreDlg::RatingColour(int rating)
{
    QRgb colour = kBarColours.front().colour;
    for (const BarColour &c : kBarColours)
        if (rating >= c.step)
            colour = c.colour;
    return QColor::fromRgb(colour);
}

CUseScoreDlg::CUseScoreDlg(CPredictApp &app, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_app(app), m_timer(new QTimer(this))
{
    setObjectName("204");
    setModal(true);
    setFixedSize(kWidth, kHeight);
    // The window's font, 黑体 14 pt.
    QFont font = HeiFont(19);
    setFont(font);

    static constexpr std::array<int, 3> kBarIds = {1122, 1123, 1124};
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        CColorEdit *bar = new CColorEdit(this);
        bar->setObjectName(QString::number(kBarIds[i]));
        bar->setReadOnly(true);
        bar->setEnabled(false);
        bar->setFrameShape(QFrame::NoFrame);
        bar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        bar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Nothing to show before the first tick places it.
        bar->setGeometry(kBarX[i], kBarBottom, kBarWidth, 0);
        m_bars[i] = bar;
    }
    m_explain = new CPictureButton(this);
    m_explain->setObjectName("1052");
    m_explain->setDefault(true);

    m_journal_notes = new CJournalBandNotes(CJournalBandNotes::Layout::Lines, this);
    m_journal_notes->setObjectName("1125");
    m_journal_notes->setGeometry(kNotes);

    m_timer->setInterval(kTimerPeriod);
    connect(m_timer, &QTimer::timeout, this, &CUseScoreDlg::OnTimer);
    connect(m_explain, &QPushButton::clicked, this, &CUseScoreDlg::OnExplain);
}

void CUseScoreDlg::OnInitDialog()
{
    m_explain->setGeometry(437, 245, 26, 25);
    m_explain->SetPictureFaces(195, 194);

    m_target = m_app.m_current.m_scores;
    m_step = {1, 1, 1};
    m_journal_notes->Show(m_app.m_journal, m_target, PredictionTarget(m_app.m_current), m_app.m_viewed_id);
    const int height = m_journal_notes->isVisibleTo(this) ? kHeight + kNotesExtra : kHeight;
    setFixedSize(kWidth, height);
    setGeometry(m_pos_x, m_pos_y, kWidth, height);
    KeepOnScreen(*this);
    m_timer->start();
}

int CUseScoreDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CUseScoreDlg::done(int result)
{
    m_timer->stop();
    QDialog::done(result);
}

void CUseScoreDlg::reject()
{
    done(2);
}

void CUseScoreDlg::OnTimer()
{
    bool finished = true;
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        int &step = m_step[i];
        if (step <= m_target[i]) {
            if (const QColor colour = StepColour(step); colour.isValid())
                m_bars[i]->SetColors(colour.red(), colour.green(), colour.blue(), colour.red(), colour.green(),
                                     colour.blue());
            const int h = BarHeight(step);
            m_bars[i]->setGeometry(kBarX[i], kBarBottom - h, kBarWidth, h);
            ++step;
            // The number rides on the bar: repaint the column it moves in.
            update(QRect(kBarX[i] - 16, 0, kBarWidth + 32, kBarBottom));
        }
        finished = finished && step > m_target[i];
    }
    if (finished)
        m_timer->stop();
}

int CUseScoreDlg::Drawn(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    return std::max(0, std::min(m_step[i] - 1, m_target[i]));
}

QString CUseScoreDlg::NumberText(int index) const
{
    const int drawn = Drawn(index);
    return drawn > 0 ? QString::number(drawn) : QString();
}

QRect CUseScoreDlg::NumberRect(int index) const
{
    const int top = kBarBottom - BarHeight(Drawn(index));
    return QRect(kBarX[static_cast<std::size_t>(index)] - 14, top - 24, kBarWidth + 28, 22);
}

void CUseScoreDlg::PaintNumbers(QPainter &p) const
{
    QFont font = HeiFont(17);
    font.setBold(true);
    p.setFont(font);
    for (int i = 0; i < static_cast<int>(m_bars.size()); ++i) {
        const QString number = NumberText(i);
        if (number.isEmpty())
            continue;
        const QRect r = NumberRect(i);
        p.setPen(QColor(0, 0, 0, 150)); // a soft shadow, so it reads on the gradient
        p.drawText(r.translated(1, 1), Qt::AlignCenter, number);
        p.setPen(QColor(238, 238, 232));
        p.drawText(r, Qt::AlignCenter, number);
    }
}

void CUseScoreDlg::OnExplain()
{
    m_app.services().ask(kExplanation, true);
}

void CUseScoreDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        done(1);
    else
        QDialog::mouseDoubleClickEvent(event);
}

void CUseScoreDlg::paintEvent(QPaintEvent *event)
{
    // Read at every paint; a missing file leaves the window bare.
    QPainter p(this);
    DrawBackgroundAtSize(p, QStringLiteral("use_score.bmp"), QSize(kWidth, kHeight), size(), event->rect());
    PaintNumbers(p);
}

} // namespace tanvel
