#include "drawing/JournalArt.h"

#include "drawing/Draw.h"
#include "drawing/Palette.h"

#include <QPainter>

using namespace palette;
using draw::kLeft;

QImage journalPage(QSize size, qreal scale)
{
    QImage img = draw::canvas(size, scale);
    draw::Painter p(&img);
    draw::title(p, QRect(0, 10, size.width(), 40), QStringLiteral("预测结果统计"), 28);
    // The scope's list at (112, 22, 176 × 26) is the page's.
    draw::text(p, QRect(34, 22, 74, 26), QStringLiteral("统计范围"), hei(15), kGoldBright, kLeft);

    // Summary text at (34, 84), the 涨势 chart at (372, 84, 412 × 222), the 风险 chart at
    // (26, 338, 330 × 164), the verdict at (372, 338, 412 × 70) and the targets' table at
    // (372, 414, 412 × 88) are drawn by the page.
    draw::panel(p, QRect(26, 56, 330, 250));
    draw::text(p, QRect(40, 58, 300, 24), QStringLiteral("总体"), hei(16), kGoldBright, kLeft);
    draw::slot(p, QRect(34, 84, 316, 216));
    draw::text(p, QRect(372, 58, 412, 24), QStringLiteral("涨势评分分段：当天上涨的比例"), hei(16), kGoldBright,
               kLeft);
    draw::text(p, QRect(26, 312, 330, 24), QStringLiteral("风险评分分段：涨跌幅绝对值的平均"), hei(16), kGoldBright,
               kLeft);
    draw::text(p, QRect(372, 312, 412, 24), QStringLiteral("结论"), hei(16), kGoldBright, kLeft);
    draw::slot(p, QRect(372, 338, 412, 70));

    draw::note(p, QRect(26, 552, 748, 22),
               QStringLiteral("涨势高于 50 算看涨，低于 50 算看跌，等于 50 不作判断；本页只总结过去，不预示将来"),
               Qt::AlignCenter, 14);
    return img;
}

QImage importPreview(QSize size, qreal scale)
{
    QImage img = draw::canvas(size, scale);
    draw::Painter p(&img);
    draw::title(p, QRect(0, 8, size.width(), 38), QStringLiteral("导入预览"), 24);
    // The file's description from (26, 50), the table from y 98 (134 under a warning), the counts
    // at (26, 374) and the buttons at y 424 are the dialog's.
    draw::hline(p, 26, size.width() - 26, 418, kGoldDim);
    return img;
}
