/*
 * Paints the fixed backgrounds of five pages, each starting from draw::canvas and adding titles,
 * panels, windows, slots and notes. Their logical coordinates line up with controls the pages
 * place on top. Positions are fixed numbers, and only the centred notes that span size.width()
 * follow the size, so the layouts assume the page area's size. `scale` sets only the pixel
 * density.
 */
#include "drawing/PageArt.h"

#include "drawing/Draw.h"
#include "drawing/Palette.h"

#include <QPainter>

using namespace palette;
using draw::faint;
using draw::kLeft;
using draw::kRight;

QImage methodChoicePage(QSize size, qreal scale)
{
    QImage img = draw::canvas(size, scale);
    draw::Painter p(&img);
    draw::title(p, QRect(176, 24, 400, 44), QStringLiteral("选择起卦方法"));
    // A 204 × 204 window sits behind the page's picture control.
    draw::window(p, QRect(274, 81, 204, 204), kWindow);
    draw::note(p, QRect(176, 296, 400, 24), QStringLiteral("请排除杂念，心中只想所测之事"), Qt::AlignCenter,
               15);

    // Choice buttons at x = 182 on rows 360, 390, 422; their "?" buttons at x = 363.
    draw::panel(p, QRect(160, 342, 566, 110));
    const int rows[] = {360, 390, 422};
    const QString names[] = {QStringLiteral("时间起卦法"), QStringLiteral("数字起卦法"),
                             QStringLiteral("测字起卦法")};
    const QString hints[] = {QStringLiteral("以起卦瞬间的时刻起卦"), QStringLiteral("以电脑生成的六位数字起卦"),
                             QStringLiteral("凭直觉选取两个汉字起卦")};
    for (int i = 0; i < 3; ++i) {
        // Each label and hint starts three pixels above its row, so 24-pixel text lines up with
        // the button placed on that row.
        draw::label(p, QRect(206, rows[i] - 3, 150, 24), names[i], kLeft, 19);
        draw::note(p, QRect(397, rows[i] - 3, 178, 24), hints[i], kLeft, 14);
    }
    draw::label(p, QRect(606, 356, 110, 25), QStringLiteral("起卦须知"), kLeft, 16);
    draw::note(p, QRect(0, 540, size.width(), 24), QStringLiteral("选定一种起卦方法后，点击【下一步】"),
               Qt::AlignCenter, 15);
    return img;
}

QImage confirmPage(QSize size, qreal scale)
{
    QImage img = draw::canvas(size, scale);
    draw::Painter p(&img);
    draw::title(p, QRect(176, 48, 400, 44), QStringLiteral("确认卦象"));

    // Name labels at y = 128, trigram pictures at x = 187, 338, 490 (upper at 168, lower at 223).
    const int columns[] = {160, 311, 463};
    // Each window sits 27 pixels inside its 130-wide panel: 27 + 74 + 27 = 128, close to centred.
    const int pictures[] = {187, 338, 490};
    const QString roles[] = {QStringLiteral("事之主体"), QStringLiteral("事之过程"), QStringLiteral("事之结果")};
    for (int i = 0; i < 3; ++i) {
        draw::panel(p, QRect(columns[i], 118, 130, 190));
        draw::window(p, QRect(pictures[i], 168, 74, 108), kWindow);
        draw::note(p, QRect(columns[i], 285, 130, 20), roles[i], Qt::AlignCenter, 13);
    }
    draw::note(p, QRect(96, 182, 56, 26), QStringLiteral("上卦"), kRight, 16);
    draw::note(p, QRect(96, 237, 56, 26), QStringLiteral("下卦"), kRight, 16);
    // An emblem with no names and a taiji of radius 34 inside a ring of 62, faded to 40 % so it
    // stays in the background.
    draw::fadedEmblem(p, QPointF(700, 212), 62, 34, false, 0.4);

    const QString lines[] = {QStringLiteral("请确认您是在心念专一、精神集中的状态下起卦的。"),
                             QStringLiteral("如是，请点击【确认卦象】查看预测结果；"),
                             QStringLiteral("否则，请点击【放弃】，然后重新起卦。")};
    // The three lines fall 28 pixels apart, at y 320, 348 and 376.
    int y = 320;
    for (const QString &line : lines) {
        draw::label(p, QRect(100, y, 560, 26), line, Qt::AlignCenter, 16);
        y += 28;
    }
    return img;
}

QImage resultPage(QSize size, qreal scale)
{
    QImage img = draw::canvas(size, scale);
    draw::Painter p(&img);

    draw::text(p, QRect(24, 30, 146, 40), QStringLiteral("预测结果"), song(28, true), kGold, Qt::AlignCenter);
    const QString roles[] = {QStringLiteral("主卦：事之主体"), QStringLiteral("互卦：事之过程"),
                             QStringLiteral("变卦：事之结果")};
    // The role notes fall at y 78, 100 and 122 under the heading.
    for (int i = 0; i < 3; ++i)
        draw::note(p, QRect(24, 78 + 22 * i, 146, 20), roles[i], Qt::AlignCenter, 13);

    // Name labels at y = 32, small trigram pictures (56 × 40) at x = 202, 362, 522.
    const int columns[] = {176, 335, 496};
    const int pictures[] = {202, 362, 522};
    for (int i = 0; i < 3; ++i) {
        draw::panel(p, QRect(columns[i], 26, 108, 126));
        draw::window(p, QRect(pictures[i], 62, 56, 82), kWindow);
    }
    // Ring and taiji share a centre and are drawn at full strength, unlike the faded emblem.
    draw::baguaRing(p, QPointF(702, 89), 50, 0, false);
    draw::taiji(p, QPointF(702, 89), 28, 0);

    // Save (44, 243), the two medallions (301 and 433, 204) and finish (665, 243).
    draw::note(p, QRect(247, 270, 300, 20), QStringLiteral("点击上方圆钮，查看卦象综评与决策建议"),
               Qt::AlignCenter, 13);
    draw::hline(p, 30, 780, 300, kGoldDim);

    // Text tabs at y = 331 and 437, text boxes at (60, 368) and (60, 475).
    draw::note(p, QRect(384, 329, 320, 20), QStringLiteral("← 点选标签，查看卦辞与爻辞"), kLeft, 13);
    draw::slot(p, QRect(60, 368, 660, 48));
    draw::note(p, QRect(296, 435, 320, 20), QStringLiteral("← 点选标签，查看卦象分析"), kLeft, 13);
    draw::slot(p, QRect(60, 475, 660, 90));
    return img;
}

QImage historyPage(QSize size, qreal scale)
{
    QImage img = draw::canvas(size, scale);
    draw::Painter p(&img);
    // The list (26, 53, 748 × 430) has no header of its own: the page carries it, column for column.
    struct Column {
        const char *title;
        int width;
    };
    // The widths add up to 741, so x runs from 28 to 769.
    static constexpr Column kColumns[] = {{"序号", 43}, {"日期", 104},     {"主卦", 58},     {"动爻", 62}, {"互卦", 58},
                                          {"变卦", 58}, {"起卦方式", 148}, {"配合方式", 140}, {"结果", 70}};
    const QRect bar(26, 29, 748, 23);
    p.fillRect(bar, QColor(kWindow));
    draw::slot(p, QRect(27, 30, 746, 21));
    int x = 28; // inside the list's border
    for (const Column &c : kColumns) {
        // Each title is inset six pixels from its separator.
        draw::text(p, QRect(x + 6, bar.top(), c.width - 6, bar.height()), QString::fromUtf8(c.title), hei(14),
                   kGoldBright, kLeft);
        x += c.width;
        // Separators appear only short of the bar's right edge minus 4. The last column ends at
        // 769, which equals 773 - 4, so no line is drawn after it.
        if (x < bar.right() - 4)
            p.fillRect(QRect(x, bar.top() + 4, 1, bar.height() - 8), QColor(kGoldDim));
    }
    draw::slot(p, QRect(26, 53, 748, 430));

    // The journal's buttons take the second row under view and delete (y 549).
    draw::note(p, QRect(26, 486, 748, 22),
               QStringLiteral("点击一行选定一条记录，然后点击【查看】【删除】或【记录结果】"), Qt::AlignCenter, 15);
    return img;
}

QImage profilePage(QSize size, qreal scale)
{
    QImage img = draw::canvas(size, scale);
    draw::Painter p(&img);
    const QFont side = song(20, true);
    draw::verticalText(p, QRect(20, 24, 66, 168), QStringLiteral("八字排盘"), side, kGold);
    draw::verticalText(p, QRect(20, 206, 66, 140), QStringLiteral("八字简批"), side, kGold);
    draw::verticalText(p, QRect(20, 352, 66, 153), QStringLiteral("财运走势"), side, kGold);
    draw::slot(p, QRect(95, 24, 658, 168));
    draw::slot(p, QRect(95, 206, 658, 140));

    // The wealth chart: value 0 at y = 485, 21 pixels a unit; points 46 pixels apart from x = 158.
    const QRect chart(95, 352, 658, 153);
    p.fillRect(chart, QColor(kChart));
    draw::slot(p, chart);
    // Seven level lines, v = 0 to 6, run from y 485 up to 485 - 126 = 359, just inside the chart's
    // top at 352.
    for (int v = 0; v <= 6; ++v)
        p.fillRect(QRect(chart.left() + 2, 485 - 21 * v, chart.width() - 4, 1), faint(kGoldDim, 70));
    for (int k = 0; k < 12; ++k) {
        // Twelve dotted verticals run from x 158 to 664, in dashes two pixels on and two off, from
        // the chart's top plus 3 down to its bottom minus 2.
        const int gx = 158 + 46 * k;
        for (int y = chart.top() + 3; y < chart.bottom() - 2; y += 4)
            p.fillRect(QRect(gx, y, 1, 2), faint(kGoldDim, 80));
    }
    draw::note(p, QRect(716, 356, 32, 18), QStringLiteral("高"), Qt::AlignCenter, 13);
    draw::note(p, QRect(716, 482, 32, 18), QStringLiteral("低"), Qt::AlignCenter, 13);

    // Year box (100, 513), month boxes from (145, 513) every 46 pixels, following year (690, 513).
    draw::note(p, QRect(14, 511, 80, 22), QStringLiteral("年 / 月"), kRight, 14);
    draw::slot(p, QRect(100, 513, 35, 18));
    // Month box k spans 145 + 46k to 170 + 46k, centred on the gridline at 158 + 46k above it.
    for (int k = 0; k < 12; ++k)
        draw::slot(p, QRect(145 + 46 * k, 513, 25, 18));
    draw::slot(p, QRect(690, 513, 75, 18));
    return img;
}
