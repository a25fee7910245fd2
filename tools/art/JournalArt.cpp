#include "JournalArt.h"

#include "Draw.h"
#include "Palette.h"

#include <QPainter>

using namespace palette;
using draw::kLeft;

QImage journalPage(QSize size, qreal scale)
{
    QImage img = draw::canvas(size, scale);
    QPainter p(&img);
    draw::title(p, QRect(0, 10, size.width(), 40), QStringLiteral("预测结果统计"), 28);

    // Summary text at (40, 92), the 涨势 chart at (372, 88, 412 × 208), the 风险 chart at
    // (26, 332, 330 × 164) and the verdict at (372, 332, 412 × 164) are drawn by the page.
    draw::panel(p, QRect(26, 60, 330, 240));
    draw::text(p, QRect(40, 64, 300, 24), QStringLiteral("总体"), hei(16), kGoldBright, kLeft);
    draw::slot(p, QRect(34, 90, 316, 204));
    draw::text(p, QRect(372, 62, 412, 24), QStringLiteral("涨势评分分段：当天上涨的比例"), hei(16), kGoldBright,
               kLeft);
    draw::text(p, QRect(26, 306, 330, 24), QStringLiteral("风险评分分段：平均涨跌幅度"), hei(16), kGoldBright,
               kLeft);
    draw::text(p, QRect(372, 306, 412, 24), QStringLiteral("结论"), hei(16), kGoldBright, kLeft);
    draw::slot(p, QRect(372, 332, 412, 164));

    draw::note(p, QRect(26, 552, 748, 22),
               QStringLiteral("涨势高于 50 算看涨，低于 50 算看跌，等于 50 不作判断；本页只总结过去，不预示将来"),
               Qt::AlignCenter, 14);
    return img;
}
