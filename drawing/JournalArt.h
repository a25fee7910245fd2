// The journal's backgrounds: the statistics page (810 × 590) and the import preview (660 × 470).
#pragma once

#include <QImage>

QImage journalPage(QSize size, qreal scale);   // use_journal.bmp
QImage importPreview(QSize size, qreal scale); // use_import.bmp
