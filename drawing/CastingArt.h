// Backgrounds of the three casting pages and the stock-code label drawn over them.
#pragma once

#include <QImage>

enum class CastMethod { Time, Number, Character };

// What the three pages share: options, animation window, result panel.
QImage castingBase(QSize size, qreal scale);
QImage castingPage(QSize size, qreal scale, CastMethod method);

// Where the stock-code label sits on every casting page.
inline constexpr int kStockLabelX = 474;
inline constexpr int kStockLabelY = 34;
// The label while the stock-code option is on; off, the same place shows the bare page again.
QImage stockCodeLabel(QSize size, qreal scale, bool on);
