/*
 * Paints the fixed backgrounds of the main window and of five dialogs. The main window starts from
 * draw::image and the dialogs from draw::canvas. The coordinates are tied to the widgets placed on
 * top later, as the notes beside them record. Labels, bands and slots line up with controls at
 * those positions, so moving a control means moving its painted partner here too.
 */
#include "drawing/WindowArt.h"

#include "drawing/Draw.h"
#include "drawing/Palette.h"

#include <QPainter>

using namespace palette;
using draw::faint;
using draw::kLeft;
using draw::kRight;

QImage mainWindow(QSize size, qreal scale)
{
    QImage img = draw::image(size, scale);
    draw::Painter p(&img);
    draw::ground(p, draw::bounds(img));

    // Title band; the date header is written at (447, 79) over the strip below it.
    draw::baguaRing(p, QPointF(84, 48), 34, 0, false);
    draw::taiji(p, QPointF(84, 48), 19, 0);
    draw::text(p, QRect(190, 8, 420, 48), QStringLiteral("周易Quillon"), song(40, true), kGold, kLeft);
    draw::note(p, QRect(194, 54, 420, 20), QStringLiteral("梅花易数 · 股市决策辅助"), kLeft, 15);
    // The translucent strip spans x 440 to 970 and y 76 to 103. The gold rule is drawn at y = 103,
    // which is 76 + 27, the strip's lower edge.
    p.fillRect(QRect(440, 76, 530, 27), faint(kWindow, 150));
    draw::hline(p, 440, 970, 103, kGoldDim);

    // The left column holds the buttons at x = 3 (y 98 … 417 and 646 … 697).
    p.fillRect(QRect(0, 90, 168, size.height() - 90), faint(kWindow, 110));
    p.fillRect(QRect(168, 90, 1, size.height() - 90), faint(kGold, 140));
    draw::taiji(p, QPointF(84, 452), 20, 0);
    draw::verticalText(p, QRect(50, 480, 68, 150), QStringLiteral("梅花易数"), song(24, true), kGoldDim);

    // The empty page area (190, 110, 810 × 590) greets a first-time user.
    const QRect pageArea(190, 110, 810, 590);
    draw::frame(p, pageArea);
    // The emblem's x of 595 is 190 + 810 / 2, the horizontal middle of the page area.
    draw::fadedEmblem(p, QPointF(595, 350), 150, 80, true, 0.22);
    draw::title(p, QRect(190, 530, 810, 38), QStringLiteral("欢迎使用周易Quillon"), 28);
    draw::label(p, QRect(190, 574, 810, 24),
                QStringLiteral("点击左侧【开始预测】，选定拟测日期与起卦方法，开始一次预测。"), Qt::AlignCenter, 16);
    draw::label(p, QRect(190, 600, 810, 24),
                QStringLiteral("【以往预测】查看保存过的预测；【个人档案】查看您的八字与财运走势。"),
                Qt::AlignCenter, 16);
    draw::label(p, QRect(190, 626, 810, 24), QStringLiteral("【结果统计】对照实际涨跌，检验以往预测的评分。"),
                Qt::AlignCenter, 16);
    draw::note(p, QRect(190, 658, 810, 20), QStringLiteral("本软件为周易研习与自省之用，不构成投资建议。"),
               Qt::AlignCenter, 13);
    return img;
}

QImage setupDialog(QSize size, qreal scale)
{
    // The right-aligned labels end at x = 172 (60 + 112), leaving 13 pixels before the controls at
    // x = 185.
    QImage img = draw::canvas(size, scale);
    draw::Painter p(&img);
    draw::title(p, QRect(0, 12, size.width(), 30), QStringLiteral("预测设置"), 22);
    // Date picker and zodiac list at x = 185 on rows 44 and 134; sex buttons at (185, 92) and (245, 92).
    draw::label(p, QRect(60, 44, 112, 25), QStringLiteral("拟测日期"), kRight);
    draw::label(p, QRect(60, 90, 112, 22), QStringLiteral("性别"), kRight);
    // The 男 and 女 captions start 22 pixels right of their buttons, at 207 and 267.
    draw::label(p, QRect(207, 90, 30, 22), QStringLiteral("男"), kLeft);
    draw::label(p, QRect(267, 90, 30, 22), QStringLiteral("女"), kLeft);
    draw::label(p, QRect(60, 134, 112, 25), QStringLiteral("属相"), kRight);
    // The rule at y = 176 lies below the last row, which ends at 159 (134 + 25). The two notes
    // follow beneath it.
    draw::hline(p, 40, size.width() - 40, 176, kGoldDim);
    draw::note(p, QRect(0, 184, size.width(), 20), QStringLiteral("拟测日期宜选今天起三日之内的交易日"),
               Qt::AlignCenter, 14);
    draw::note(p, QRect(0, 206, size.width(), 20), QStringLiteral("性别与属相用于起卦，下次使用时自动记住"),
               Qt::AlignCenter, 14);
    return img;
}

QImage askDialog(QSize size, qreal scale)
{
    QImage img = draw::canvas(size, scale);
    draw::Painter p(&img);
    // For the usual width of 408, the 200-wide title band starts at (408 - 200) / 2 = 104.
    draw::text(p, QRect((size.width() - 200) / 2, 9, 200, 20), QStringLiteral("周易Quillon"), song(15, true), kGold,
               Qt::AlignCenter);
    // The message box (26, 30, 360 × 170 in the usual 408 × 270, growing with a longer text) paints
    // RGB(29, 63, 81) itself; this is its setting.
    const QRect box(26, 30, size.width() - 48, size.height() - 100);
    p.fillRect(box, QColor(29, 63, 81));
    draw::slot(p, box);
    return img;
}

QImage adviceWindow(QSize size, qreal scale)
{
    QImage img = draw::canvas(size, scale);
    draw::Painter p(&img);
    draw::title(p, QRect(0, 22, size.width(), 40), QStringLiteral("决策建议"), 26);
    // The slot spans x 53 to 448 and y 70 to 242. The note below it starts at 248.
    draw::slot(p, QRect(53, 70, 395, 172));
    draw::note(p, QRect(53, 248, 220, 24), QStringLiteral("双击窗口关闭"), kLeft, 14);
    return img;
}

QImage scoreWindow(QSize size, qreal scale)
{
    QImage img = draw::canvas(size, scale);
    draw::Painter p(&img);
    draw::title(p, QRect(0, 16, size.width(), 40), QStringLiteral("卦象综评"), 26);

    // Bars stand on y = 217 at x = 98, 211, 324, 33 wide; a rating of 100 is 150 pixels high.
    constexpr int kBase = 217;
    const int bars[] = {98, 211, 324};
    // Each mark is at kBase - v * 150 / 100 in integer arithmetic. That gives y = 217, 180, 142,
    // 105 and 67 for v = 0, 25, 50, 75 and 100.
    for (int v = 0; v <= 100; v += 25) {
        const int y = kBase - v * 150 / 100;
        // No dashed line is drawn at v = 0, because the baseline is drawn there. Each other line
        // uses 3-pixel dashes every 6 pixels from x 86 to 371.
        if (v > 0) {
            for (int x = 86; x < 372; x += 6)
                p.fillRect(QRect(x, y, 3, 1), faint(kGoldDim, 110));
        }
        p.fillRect(QRect(80, y, 5, 1), QColor(kGold));
        draw::text(p, QRect(40, y - 9, 36, 18), QString::number(v), hei(12), kTextDim, kRight);
    }
    // The axis starts at 65, two pixels above the top mark at 67. The baseline runs from 84 to
    // 373.
    p.fillRect(QRect(84, kBase - 152, 1, 152), QColor(kGold));
    p.fillRect(QRect(84, kBase, 290, 1), QColor(kGold));
    const QString names[] = {QStringLiteral("涨势"), QStringLiteral("获利"), QStringLiteral("风险")};
    for (int i = 0; i < 3; ++i)
        draw::label(p, QRect(bars[i] - 12, kBase + 5, 57, 22), names[i], Qt::AlignCenter, 16);

    const QString meanings[] = {QStringLiteral("越高越看涨"), QStringLiteral("越高获利机会越大"),
                                QStringLiteral("越高风险越大")};
    for (int i = 0; i < 3; ++i) {
        // The legend rows start at y = 74, 124 and 174. Each meaning sits 21 pixels under its
        // name.
        const int y = 74 + 50 * i;
        draw::text(p, QRect(386, y, 108, 20), names[i], hei(15), kGoldBright, kLeft);
        draw::note(p, QRect(386, y + 21, 108, 18), meanings[i], kLeft, 12);
    }
    // Under the legend, leaving the strip below the bars to the journal's lines.
    draw::note(p, QRect(386, 222, 108, 18), QStringLiteral("双击窗口关闭"), kLeft, 12);
    return img;
}

QImage aboutBox(QSize size, qreal scale)
{
    QImage img = draw::canvas(size, scale);
    draw::Painter p(&img);
    draw::baguaRing(p, QPointF(64, 76), 34, 0, false);
    draw::taiji(p, QPointF(64, 76), 19, 0);
    draw::text(p, QRect(112, 26, 220, 40), QStringLiteral("周易Quillon"), song(30, true), kGold, kLeft);
    draw::label(p, QRect(114, 66, 220, 20), QStringLiteral("版本 V1.8"), kLeft, 14);
    draw::note(p, QRect(114, 88, 220, 20), QStringLiteral("梅花易数 · 股市决策辅助"), kLeft, 13);
    draw::note(p, QRect(0, 118, size.width(), 18), QStringLiteral("本软件为周易研习与自省之用，"), Qt::AlignCenter,
               12);
    draw::note(p, QRect(0, 135, size.width(), 18), QStringLiteral("不构成任何投资建议。"), Qt::AlignCenter, 12);
    // The web address picture is placed near (95, 161) and sized to itself; it shares this band.
    const QRect band(70, 155, 240, 32);
    p.fillRect(band, QColor(kLinkBand));
    draw::slot(p, band.adjusted(2, 2, -2, -2));
    draw::note(p, QRect(0, 194, size.width(), 18), QStringLiteral("点击窗口任意处关闭"), Qt::AlignCenter, 12);
    return img;
}
