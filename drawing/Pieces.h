// The small embedded pictures that are not button faces.
#pragma once

#include <QImage>
#include <QString>

// Light parchment behind black text: the stock-code box and the result page's text boxes.
QImage parchment(QSize size, qreal scale);
// A white dot on the chart's ground, centred on pixel (5, 5) where the chart puts its point.
QImage chartDot(QSize size, qreal scale);
// The maker's web address, drawn as a link on the about box's band.
QImage webAddress(QSize size, qreal scale, const QString &address);
