#include "CReadingPicture.h"

#include "CUseScoreDlg.h"
#include "drawing/Draw.h"
#include "drawing/Palette.h"
#include "ReadingFont.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include <utility>

namespace tanvel {

namespace {

using namespace palette;

constexpr int kLeft = 36;                          // the content's edges, inside the frame
constexpr int kContent = CReadingPicture::kWidth - 2 * kLeft; // 468
// Read on a phone, the picture is shown about 390 points wide, some 0.36 of its 1080 pixels: body
// text of 21 logical pixels (42 in the picture) comes to 15 points, captions of 15 to 11.
constexpr int kTextPixels = 21;
constexpr int kCaptionPixels = 15;
constexpr int kPadding = 16;                       // inside a text panel
constexpr int kSectionGap = 18;

QString Q(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// Paragraphs wrapped to the width at x, from y; "【…】" headings inside a text in gold. Returns the
// height they take.
int Paragraphs(QPainter *p, const QString &text, int x, int y, int width)
{
    const QFont font = ReadingFont(kTextPixels);
    constexpr int kParagraphGap = 10;
    int height = 0;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString &paragraph = paragraphs[i];
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QList<QTextLayout::FormatRange> gold;
        for (qsizetype open = paragraph.indexOf(QChar(0x3010)); open >= 0;
             open = paragraph.indexOf(QChar(0x3010), open + 1)) {
            const qsizetype close = paragraph.indexOf(QChar(0x3011), open);
            if (close < 0)
                break;
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(open);
            range.length = static_cast<int>(close - open + 1);
            range.format.setForeground(QColor(kGoldBright));
            gold.append(range);
        }
        layout.setFormats(gold);
        layout.beginLayout();
        qreal top = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, top));
            top += line.height();
        }
        layout.endLayout();
        if (p) {
            p->setPen(QColor(kText));
            layout.draw(p, QPointF(x, y + height));
        }
        height += static_cast<int>(std::ceil(top));
        if (i + 1 < paragraphs.size())
            height += kParagraphGap;
    }
    return height;
}

// A section's heading: a small gold lozenge and the words.
void Heading(QPainter &p, int y, const QString &words)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kGold));
    const QPointF c(kLeft + 5, y + 12);
    p.drawPolygon(QPolygonF{c + QPointF(0, -5), c + QPointF(5, 0), c + QPointF(0, 5), c + QPointF(-5, 0)});
    p.restore();
    draw::text(p, QRect(kLeft + 16, y, kContent - 16, 24), words, song(19, true), kGold, draw::kLeft);
}

// Six lines, bottom to top, in r; the changing line (1..6, or 0) gold and marked beside the
// picture as the old diagrams mark it: a circle on a yang line, a cross on a yin line.
void SixLines(QPainter &p, const QRectF &r, const std::array<int, 6> &lines, int moving, const QRectF &window)
{
    const qreal t = r.height() / 11; // six lines, five gaps of the same height
    const qreal gap = r.width() / 5;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 6; ++i) {
        const QColor ink(i + 1 == moving ? kGoldBright : kYang);
        const qreal y = r.bottom() - t - i * 2 * t;
        if (lines[static_cast<std::size_t>(i)]) {
            p.fillRect(QRectF(r.left(), y, r.width(), t), ink);
        } else {
            const qreal half = (r.width() - gap) / 2;
            p.fillRect(QRectF(r.left(), y, half, t), ink);
            p.fillRect(QRectF(r.right() - half, y, half, t), ink);
        }
        if (i + 1 == moving) {
            const QPointF c(window.right() + 12, y + t / 2);
            p.setPen(QPen(QColor(kGoldBright), 1.6));
            p.setBrush(Qt::NoBrush);
            if (lines[static_cast<std::size_t>(i)]) {
                p.drawEllipse(c, 4.0, 4.0);
            } else {
                p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
                p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
            }
        }
    }
    p.restore();
}

} // namespace

CReadingPicture::CReadingPicture(SharedReading reading) : m_reading(std::move(reading))
{
}

QImage CReadingPicture::Render() const
{
    const int height = Compose(nullptr);
    QImage image(kWidth * kRatio, height * kRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(kRatio);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRect all(0, 0, kWidth, height);
    draw::ground(p, all);
    draw::frame(p, all);
    Compose(&p);
    return image;
}

int CReadingPicture::Compose(QPainter *p) const
{
    int y = 30;
    y += Header(p, y);
    y += Hexagrams(p, y);
    for (const SharedSection &section : m_reading.sections)
        y += Section(p, y, section);
    y += Ratings(p, y);
    y += Footer(p, y);
    return y + 22;
}

int CReadingPicture::Header(QPainter *p, int y) const
{
    constexpr int kHeight = 146;
    if (!p)
        return kHeight;
    const QPointF centre(kLeft + 44, y + 50);
    draw::baguaRing(*p, centre, 38, 0, false);
    draw::taiji(*p, centre, 21, 0);
    const int x = kLeft + 104;
    const int w = kLeft + kContent - x;
    draw::text(*p, QRect(x, y + 2, w, 40), QStringLiteral("预测结果"), song(30, true), kGold, draw::kLeft);
    draw::text(*p, QRect(x, y + 46, w, 22), Q(m_reading.solarLine), hei(15), kTextBright, draw::kLeft);
    draw::text(*p, QRect(x, y + 70, w, 22), Q(m_reading.lunarLine), hei(15), kTextBright, draw::kLeft);
    // The cast can be long ("测字起卦法：龍 馬", a stock code): it has the whole width.
    draw::text(*p, QRect(kLeft, y + 104, kContent, 24), Q(m_reading.castLine), hei(kCaptionPixels), kTextDim,
               Qt::AlignCenter);
    draw::hline(*p, kLeft, kLeft + kContent, y + kHeight - 8, kGoldDim);
    return kHeight;
}

int CReadingPicture::Hexagrams(QPainter *p, int y) const
{
    constexpr int kHeight = 212;
    if (!p)
        return kHeight;
    const int column = kContent / 3;
    for (std::size_t i = 0; i < m_reading.hexagrams.size(); ++i) {
        const SharedHexagram &h = m_reading.hexagrams[i];
        const int cx = kLeft + column * static_cast<int>(i) + column / 2;
        draw::panel(*p, QRect(cx - column / 2 + 6, y + 4, column - 12, kHeight - 22));
        draw::text(*p, QRect(cx - 70, y + 12, 140, 20), Q(h.role), hei(15), kGold, Qt::AlignCenter);
        draw::text(*p, QRect(cx - 70, y + 34, 140, 34), Q(h.name), song(26, true), kTextBright, Qt::AlignCenter);
        const QRect window(cx - 32, y + 80, 64, 78);
        draw::window(*p, window, kWindow);
        SixLines(*p, QRectF(window).adjusted(8, 9, -8, -9), h.lines, h.moving, window);
        draw::text(*p, QRect(cx - column / 2 + 6, y + 164, column - 12, 24), Q(h.note), hei(kCaptionPixels), kTextDim,
                   Qt::AlignCenter);
    }
    return kHeight;
}

int CReadingPicture::Section(QPainter *p, int y, const SharedSection &section) const
{
    constexpr int kHeadingHeight = 32;
    const int inner = kContent - 2 * kPadding;
    const int textHeight = Paragraphs(nullptr, Q(section.text), 0, 0, inner);
    const QRect panel(kLeft, y + kHeadingHeight, kContent, textHeight + 2 * kPadding);
    if (p) {
        Heading(*p, y, Q(section.heading));
        draw::panel(*p, panel);
        Paragraphs(p, Q(section.text), panel.left() + kPadding, panel.top() + kPadding, inner);
    }
    return kHeadingHeight + panel.height() + kSectionGap;
}

int CReadingPicture::Ratings(QPainter *p, int y) const
{
    constexpr int kHeadingHeight = 32;
    constexpr int kRow = 62;
    const QRect panel(kLeft, y + kHeadingHeight, kContent, 3 * kRow + 2 * kPadding - 6);
    if (p) {
        Heading(*p, y, QStringLiteral("卦象综评"));
        draw::panel(*p, panel);
        const int trackLeft = panel.left() + 70;
        const int trackWidth = panel.width() - 70 - 62;
        for (std::size_t i = 0; i < m_reading.ratings.size(); ++i) {
            const SharedRating &r = m_reading.ratings[i];
            const int value = std::clamp(r.value, 0, 100);
            const int top = panel.top() + kPadding + kRow * static_cast<int>(i);
            draw::text(*p, QRect(panel.left() + kPadding, top, 56, 24), Q(r.name), hei(17), kGoldBright,
                       draw::kLeft);
            const QRectF track(trackLeft, top + 5, trackWidth, 14);
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(draw::faint(kGoldDim, 160), 1));
            p->setBrush(QColor(kWindow));
            p->drawRoundedRect(track.adjusted(-0.5, -0.5, 0.5, 0.5), 3, 3);
            for (int tick = 25; tick < 100; tick += 25)
                p->fillRect(QRectF(track.left() + track.width() * tick / 100, track.top() + 2, 1, track.height() - 4),
                            draw::faint(kGoldDim, 120));
            p->setPen(Qt::NoPen);
            p->setBrush(CUseScoreDlg::RatingColour(value));
            p->drawRoundedRect(QRectF(track.left(), track.top(), track.width() * value / 100, track.height()), 3, 3);
            p->restore();
            draw::text(*p, QRect(trackLeft + trackWidth + 8, top - 2, 44, 28), QString::number(r.value),
                       song(22, true), kTextBright, draw::kLeft);
            draw::text(*p, QRect(trackLeft, top + 24, trackWidth, 24), Q(r.meaning), hei(kCaptionPixels), kTextDim,
                       draw::kLeft);
        }
    }
    return kHeadingHeight + panel.height() + kSectionGap;
}

int CReadingPicture::Footer(QPainter *p, int y) const
{
    constexpr int kHeight = 84;
    if (!p)
        return kHeight;
    draw::hline(*p, kLeft, kLeft + kContent, y + 4, kGoldDim);
    draw::text(*p, QRect(kLeft, y + 16, kContent, 32), QString::fromUtf8(kProgramName), song(24, true), kGold,
               Qt::AlignCenter);
    draw::text(*p, QRect(kLeft, y + 52, kContent, 24), QString::fromUtf8(kReminder), hei(kCaptionPixels), kTextDim,
               Qt::AlignCenter);
    return kHeight;
}

} // namespace tanvel
