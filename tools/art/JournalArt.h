// The journal's backgrounds: the statistics page (810 × 590) and the import preview (660 × 470).
#pragma once

#include <QImage>

QImage journalPage(QSize size);   // use_journal.bmp
QImage importPreview(QSize size); // use_import.bmp
