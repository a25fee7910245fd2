/*
 * Paints a bar chart on an opaque ground. SetBars stores the bars with their scale, reference
 * value and legend texts and schedules a repaint, and paintEvent lays everything out again from
 * the widget's size on each call. The plot's base is raised to leave room under the axis for each
 * bar's label, detail lines and count, with the bar that has the most details setting that room
 * for all; yOf maps values to heights, clamped to the scale. A bar with a count of zero shows a
 * dash instead of a bar, and a negative reference turns off both the dashed yardstick and its
 * legend.
 */
#include "CJournalChart.h"
#include "ReadingFont.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tanvel {

namespace {

const QColor kGround(3, 36, 58);
const QColor kGold(212, 175, 90);
const QColor kGoldDim(146, 119, 62);
const QColor kText(208, 208, 208);
const QColor kTextDim(150, 166, 172);
const QColor kIntervalColour(244, 210, 126);

constexpr int kLeft = 46;   // room for the scale
constexpr int kTop = 40;    // room for the legend and the value above the highest bar
constexpr int kLine = 14;   // a line of details under the axis
constexpr int kFoot = 4;    // between the last line under the axis and the frame

} // namespace

CJournalChart::CJournalChart(QWidget *parent) : QWidget(parent)
{
    // paintEvent fills the whole rectangle itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CJournalChart::SetBars(std::vector<Bar> bars, double scaleMax, const QString &scaleSuffix, double reference,
                            const QString &referenceText, const QString &intervalText)
{
    m_bars = std::move(bars);
    // A scale of zero or less becomes 1, so yOf never divides by zero.
    m_scale_max = scaleMax > 0 ? scaleMax : 1;
    m_suffix = scaleSuffix;
    m_reference = reference;
    m_reference_text = referenceText;
    m_interval_text = intervalText;
    update();
}

void CJournalChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kGround);
    p.setPen(kGoldDim);
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    // Under the axis: the band, each detail line and the count.
    int lines = 0;
    for (const Bar &b : m_bars)
        lines = std::max(lines, static_cast<int>(b.details.size()));
    // Subtracted are 19 for the label row (3 gap, 15 label, 1), the foot, and kLine for each
    // detail line plus the count line: a height of 300 with two detail lines gives 300 − 19 − 4 −
    // 42 = 235, and plotHeight is 195.
    const int base = height() - 19 - kFoot - kLine * (lines + 1);
    const int plotHeight = base - kTop;
    const int right = width() - 12;
    const auto yOf = [&](double v) {
        // Values above the scale sit at the top and negative ones at the base: with scale 10 and
        // plotHeight 195, a value of 5 gives 235 − lround(97.5) = 137.
        return base - static_cast<int>(std::lround(std::clamp(v / m_scale_max, 0.0, 1.0) * plotHeight));
    };

    QFont small = HeiFont(12);
    p.setFont(small);
    // The scale: four steps, dotted lines across as in the score window.
    for (int i = 0; i <= 4; ++i) {
        // Five ticks, from 0 to the scale in quarters; the dotted line is skipped at 0, where the
        // axis runs.
        const double v = m_scale_max * i / 4;
        const int y = yOf(v);
        if (i > 0)
            for (int x = kLeft + 2; x < right; x += 6)
                p.fillRect(QRect(x, y, 3, 1), QColor(146, 119, 62, 110));
        p.fillRect(QRect(kLeft - 5, y, 5, 1), kGold);
        p.setPen(kTextDim);
        // Decimals follow the scale: below 2 two places, below 4 one, otherwise whole numbers, so
        // a scale of 1 reads 0.25 to 1.00 and a scale of 10 reads 0 to 10.
        const QString text = QString::number(v, 'f', m_scale_max < 2 ? 2 : m_scale_max < 4 ? 1 : 0) + m_suffix;
        p.drawText(QRect(0, y - 8, kLeft - 7, 16), Qt::AlignRight | Qt::AlignVCenter, text);
    }
    p.fillRect(QRect(kLeft, kTop - 2, 1, base - kTop + 2), kGold);
    p.fillRect(QRect(kLeft, base, right - kLeft, 1), kGold);

    // The yardstick across the plot, under the bars' values.
    if (m_reference >= 0) {
        p.setPen(QPen(kIntervalColour, 1, Qt::DashLine));
        p.drawLine(kLeft + 1, yOf(m_reference), right, yOf(m_reference));
    }

    const int n = static_cast<int>(m_bars.size());
    if (n > 0) {
        // Integer division leaves the remainder unused at the right: 542 pixels across 4 bars give
        // slots of 135 and bars of 42; 20 bars give slots of 27 and bars of 13.
        const int slot = (right - kLeft) / n;
        const int barWidth = std::min(42, slot / 2);
        QFont label = HeiFont(13);
        for (int i = 0; i < n; ++i) {
            const Bar &b = m_bars[static_cast<std::size_t>(i)];
            const int cx = kLeft + slot * i + slot / 2;
            const QRect below(cx - slot / 2, base + 3, slot, 15);
            p.setFont(label);
            p.setPen(kText);
            p.drawText(below, Qt::AlignCenter, b.label);
            p.setFont(small);
            p.setPen(kTextDim);
            int y = below.bottom() + 1;
            for (const QString &detail : b.details) {
                p.drawText(QRect(below.left(), y, slot, kLine), Qt::AlignCenter, detail);
                y += kLine;
            }
            p.drawText(QRect(below.left(), y, slot, kLine), Qt::AlignCenter, QStringLiteral("%1 条").arg(b.count));
            p.setPen(kText);
            // An empty band gets a dash just above the axis but still its label, details and
            // count; no bar, whisker or value.
            if (b.count == 0) {
                p.drawText(QRect(cx - slot / 2, base - 20, slot, 18), Qt::AlignCenter, QStringLiteral("—"));
                continue;
            }
            const int top = yOf(b.value);
            // At least one pixel tall, so a bar with a value of zero still shows.
            p.fillRect(QRect(cx - barWidth / 2, top, barWidth, std::max(1, base - top)), b.colour);
            int textBottom = top;
            if (b.has_interval) {
                const int hi = yOf(b.hi), lo = yOf(b.lo);
                // Screen y grows downward, so hi is drawn above lo, with caps at both ends.
                p.fillRect(QRect(cx, hi, 1, lo - hi + 1), kIntervalColour);
                p.fillRect(QRect(cx - 5, hi, 11, 1), kIntervalColour);
                p.fillRect(QRect(cx - 5, lo, 11, 1), kIntervalColour);
                // The value text sits above whichever is higher, the bar's top or the whisker's
                // top.
                textBottom = std::min(top, hi);
            }
            // On a patch of the ground, so that no grid or dashed line runs through the figure.
            const QRect value(cx - slot / 2, textBottom - 17, slot, 16);
            const int w = p.fontMetrics().horizontalAdvance(b.value_text) + 6;
            p.fillRect(QRect(cx - w / 2, value.top() + 1, w, value.height() - 1), kGround);
            p.drawText(value, Qt::AlignCenter, b.value_text);
        }
    }

    // The legends sit in the top corner, clear of the bars.
    p.setFont(small);
    // Legends are laid from right to left: the reference legend at the right edge, then
    // legendRight moves left by its width plus 44 so the interval legend sits to its left.
    int legendRight = right;
    if (m_reference >= 0) {
        p.setPen(QPen(QColor(244, 210, 126), 1, Qt::DashLine));
        const int w = p.fontMetrics().horizontalAdvance(m_reference_text);
        p.drawLine(legendRight - w - 30, 11, legendRight - w - 8, 11);
        p.drawText(QRect(legendRight - w - 4, 3, w + 4, 16), Qt::AlignLeft | Qt::AlignVCenter, m_reference_text);
        legendRight -= w + 44;
    }
    if (!m_interval_text.isEmpty()) {
        const int w = p.fontMetrics().horizontalAdvance(m_interval_text);
        const int x = legendRight - w - 14;
        p.fillRect(QRect(x, 5, 1, 13), kIntervalColour);
        p.fillRect(QRect(x - 4, 5, 9, 1), kIntervalColour);
        p.fillRect(QRect(x - 4, 17, 9, 1), kIntervalColour);
        p.setPen(QColor(244, 210, 126));
        p.drawText(QRect(x + 8, 3, w + 4, 16), Qt::AlignLeft | Qt::AlignVCenter, m_interval_text);
    }
}

} // namespace tanvel
