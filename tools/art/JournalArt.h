// The statistics page's background (810 × 590).
#pragma once

#include <QImage>

QImage journalPage(QSize size, qreal scale); // use_journal.bmp
