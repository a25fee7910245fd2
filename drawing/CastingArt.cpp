/*
 * Paints the backgrounds of the three casting pages in logical pixels of the 810×590 page, at the
 * device scale passed to draw::canvas. castingBase draws what every method shares. castingPage
 * starts from a fresh base and adds one method's hint, input slots and description panel.
 * stockCodeLabel crops the label area out of another fresh base, so its off state matches the bare
 * page, and when on paints a caption and a pointer over the crop.
 */
#include "drawing/CastingArt.h"

#include "drawing/Draw.h"
#include "drawing/Palette.h"

#include <QPainter>

using namespace palette;

namespace {

// The stroke-character buttons and pick boxes are placed in dialog units of a 黑体 18 template,
// three pixels each; these are their pixel rectangles.
constexpr int kCharColumns[] = {87, 138, 186, 237, 285};
// Five columns by four rows give twenty character tiles, each kCharSide pixels square.
constexpr int kCharRows[] = {309, 360, 408, 459};
constexpr int kCharSide = 36;
// Both pick boxes share one row, right of the label that characterParts draws at x 440.
constexpr QRect kFirstPick(558, 213, 39, 39);
constexpr QRect kSecondPick(609, 213, 39, 39);

// The title is centred at the panel top, then one note line is drawn every 30 pixels from y = 418.
// Four lines end at 534, inside the panel bottom at 560, so a fifth would cross it.
void describe(QPainter &p, const QString &name, const QStringList &lines)
{
    draw::panel(p, QRect(56, 368, 340, 192));
    draw::text(p, QRect(56, 378, 340, 32), name, song(22, true), kGold, Qt::AlignCenter);
    int y = 418;
    for (const QString &line : lines) {
        draw::note(p, QRect(80, y, 300, 26), line, Qt::AlignLeft | Qt::AlignVCenter, 15);
        y += 30;
    }
}

void timeParts(QPainter &p)
{
    draw::note(p, QRect(54, 260, 300, 44), QStringLiteral("凝神静气，心澄意净时点击【起卦】"),
               Qt::AlignCenter, 15);
    // One slot right of the label holds the casting time.
    draw::label(p, QRect(420, 222, 108, 28), QStringLiteral("起卦时刻"), Qt::AlignRight | Qt::AlignVCenter);
    draw::slot(p, QRect(537, 222, 134, 28));
    describe(p, QStringLiteral("时间起卦法"),
             {QStringLiteral("排除杂念，心中只想所测之股票；"), QStringLiteral("心澄意净之时，点击【起卦】；"),
              QStringLiteral("以动画停止时刻的时、分、秒起卦。"),
              QStringLiteral("可配合股票代码或股市行情起卦。")});
}

void numberParts(QPainter &p)
{
    draw::note(p, QRect(54, 260, 300, 44), QStringLiteral("凝神静气，心澄意净时点击【起卦】"),
               Qt::AlignCenter, 15);
    draw::label(p, QRect(400, 219, 92, 22), QStringLiteral("起卦数字"), Qt::AlignRight | Qt::AlignVCenter);
    // Six one-character slots, about 38 pixels apart.
    for (int x : {498, 536, 574, 611, 650, 687})
        draw::slot(p, QRect(x, 219, 23, 22));
    describe(p, QStringLiteral("数字起卦法"),
             {QStringLiteral("排除杂念，心中只想所测之股票；"), QStringLiteral("心澄意净之时，点击【起卦】；"),
              QStringLiteral("电脑在这一瞬间生成六位数字，"), QStringLiteral("以这串数字起卦。")});
}

void characterParts(QPainter &p)
{
    draw::note(p, QRect(24, 260, 360, 28), QStringLiteral("测字起卦法：凭直觉点选两个字，选定第二字即起卦"),
               Qt::AlignCenter, 15);
    draw::panel(p, QRect(72, 296, 264, 214));
    // Tiles are filled with alpha 200 of 255 under each slot frame, so the panel behind shows
    // faintly.
    QColor tile(kWindow);
    tile.setAlpha(200);
    for (int y : kCharRows) {
        for (int x : kCharColumns) {
            p.fillRect(QRect(x, y, kCharSide, kCharSide), tile);
            draw::slot(p, QRect(x, y, kCharSide, kCharSide));
        }
    }
    draw::label(p, QRect(440, 213, 110, 39), QStringLiteral("所选两字"), Qt::AlignRight | Qt::AlignVCenter);
    draw::slot(p, kFirstPick);
    draw::slot(p, kSecondPick);
}

} // namespace

// Shared by castingPage and stockCodeLabel, so both start from identical pixels.
QImage castingBase(QSize size, qreal scale)
{
    QImage img = draw::canvas(size, scale);
    draw::Painter p(&img);
    draw::window(p, QRect(102, 42, 204, 204), kWindow);

    // The two combination options sit at (412, 15) and (412, 90); their help buttons at x = 750.
    draw::label(p, QRect(436, 13, 220, 22), QStringLiteral("配合股票代码起卦"));
    draw::label(p, QRect(436, 88, 220, 22), QStringLiteral("配合股市行情起卦"));
    draw::note(p, QRect(412, 56, 18, 22), QStringLiteral("或"), Qt::AlignCenter, 13);
    draw::hline(p, 412, 780, 164, kGoldDim);

    // The cast's result: main hexagram name, its two trigrams, the changing line.
    draw::panel(p, QRect(428, 296, 300, 182));
    draw::label(p, QRect(438, 310, 62, 30), QStringLiteral("主卦"), Qt::AlignRight | Qt::AlignVCenter);
    draw::hline(p, 500, 600, 341, kGoldDim);
    draw::window(p, QRect(514, 353, 74, 108), kWindow);
    draw::note(p, QRect(438, 366, 62, 28), QStringLiteral("上卦"), Qt::AlignRight | Qt::AlignVCenter, 16);
    draw::note(p, QRect(438, 421, 62, 28), QStringLiteral("下卦"), Qt::AlignRight | Qt::AlignVCenter, 16);
    draw::label(p, QRect(615, 400, 90, 28), QStringLiteral("动爻"), Qt::AlignCenter);
    draw::hline(p, 610, 710, 464, kGoldDim);
    return img;
}

QImage castingPage(QSize size, qreal scale, CastMethod method)
{
    QImage img = castingBase(size, scale);
    draw::Painter p(&img);
    // Every CastMethod value has a case; any other value would leave only the base.
    switch (method) {
    case CastMethod::Time: timeParts(p); break;
    case CastMethod::Number: numberParts(p); break;
    case CastMethod::Character: characterParts(p); break;
    }
    return img;
}

QImage stockCodeLabel(QSize size, qreal scale, bool on)
{
    // The base is always painted at full page size, whatever size asks for, and the label
    // rectangle is cut out in device pixels. At scale 2, a 133×35 label is the 266×70 block at
    // (948, 68).
    QImage img = castingBase(QSize(810, 590), scale)
                     .copy(QRectF(QPointF(kStockLabelX, kStockLabelY) * scale, QSizeF(size) * scale).toRect());
    // Setting the ratio on the copy lets the painting below, and the caller, work in logical
    // pixels.
    img.setDevicePixelRatio(scale);
    if (!on)
        return img;
    draw::Painter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The caption stops 14 pixels short of the right edge, leaving room for the pointer.
    draw::text(p, QRect(0, 0, size.width() - 14, size.height()), QStringLiteral("输入股票代码"), hei(16),
               kGoldBright, Qt::AlignRight | Qt::AlignVCenter);
    // A small pointer at the code box on its right.
    const qreal cy = size.height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kGoldBright));
    // For a 133×35 label the triangle spans x 122 to 129 and y 12.5 to 22.5, pointing right.
    p.drawPolygon(QPolygonF({QPointF(size.width() - 11, cy - 5), QPointF(size.width() - 4, cy),
                             QPointF(size.width() - 11, cy + 5)}));
    return img;
}
