// The statistics page's background (810 × 590).
#pragma once

#include <QImage>

QImage journalPage(QSize size); // use_journal.bmp
